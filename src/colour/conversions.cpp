/*
 * Converts colours between RGB and HSV, HSL, CMY and CMYK, and inverts them. The functions share
 * no state and give their results through reference parameters or as a packed TColor.
 * Intermediates are computed in long double and then narrowed to double, so merging or reordering
 * steps can change which way a half rounds. HSV takes hue in degrees with saturation and value up
 * to 255, while HSL uses fractions of 1.
 */
#include "colour/conversions.h"

#include "colour/rounding.h"

#include <algorithm>

namespace pigmora {

using Extended = long double;

void RGBToHSV(int R, int G, int B, double &H, double &S, double &V)
{
    const int maximum = std::max({R, G, B});
    const int minimum = std::min({R, G, B});
    const int delta = maximum - minimum;
    V = maximum;
    S = maximum == 0 ? 0.0 : static_cast<double>(static_cast<Extended>(delta) / maximum * 255);
    // With integer channels S is zero exactly when all three are equal, so this exit also keeps
    // delta from being a zero divisor below.
    if (S == 0) {
        H = 0;
        return;
    }
    // The largest channel sets the centre of the hue (0, 120 or 240) and the other two shift it by
    // up to 60 degrees either way. On a tie red goes before green: 255, 255, 0 gives 255 * 60 /
    // 255 = 60.
    if (R == maximum)
        H = static_cast<double>(static_cast<Extended>((G - B) * 60) / delta);
    else if (G == maximum)
        H = static_cast<double>(static_cast<Extended>((B - R) * 60) / delta + 120);
    else
        H = static_cast<double>(static_cast<Extended>((R - G) * 60) / delta + 240);
    // Only the red case can be negative: 255, 0, 128 gives -30.1, which becomes 329.9.
    if (H < 0)
        H = static_cast<double>(static_cast<Extended>(H) + 360);
}

void HSVToRGB(double H, double S, double V, int &R, int &G, int &B)
{
    const double s = static_cast<double>(static_cast<Extended>(S) / 255);
    // Without saturation the hue is not looked at, so a grey is written even for a hue outside the
    // sectors.
    if (s == 0) {
        R = G = B = static_cast<int>(truncate(V));
        return;
    }
    // Left at 360, the hue would fall in sector 6, which writes no channel.
    double h = H == 360 ? 0.0 : H;
    h = static_cast<double>(static_cast<Extended>(h) / 60);
    // i is the sector and f the position within it: hue 90 gives h = 1.5, i = 1, f = 0.5.
    // Truncation goes towards zero, so a hue between -60 and 0 lands in sector 0 with a negative
    // f.
    const std::int64_t i = truncate(h);
    const double f = static_cast<double>(static_cast<Extended>(h) - i);
    const Extended v = V;
    // p is the lowest level, q falls from V to p across a sector and t rises from p to V. Hue 90
    // with S = 255 and V = 200 gives p = 0 and q = 100, so sector 1 writes 100, 200, 0.
    const double p = static_cast<double>((1 - static_cast<Extended>(s)) * v);
    const double q = static_cast<double>((1 - static_cast<Extended>(s) * f) * v);
    const double t = static_cast<double>((1 - (1 - static_cast<Extended>(f)) * s) * v);
    // Channels keep the low 32 bits of the rounded value; callers pack the low byte.
    const auto channel = [](double x) {
        return static_cast<int>(roundHalfEven(x));
    };
    switch (i) {
    case 0:
        R = channel(V);
        G = channel(t);
        B = channel(p);
        break;
    case 1:
        R = channel(q);
        G = channel(V);
        B = channel(p);
        break;
    case 2:
        R = channel(p);
        G = channel(V);
        B = channel(t);
        break;
    case 3:
        R = channel(p);
        G = channel(q);
        B = channel(V);
        break;
    case 4:
        R = channel(t);
        G = channel(p);
        B = channel(V);
        break;
    case 5:
        R = channel(V);
        G = channel(p);
        B = channel(q);
        break;
    default: break;
    }
}

void RGBToHSL(TColor color, double &H, double &S, double &L)
{
    const double r = static_cast<double>(static_cast<Extended>(redOf(color)) / 255);
    const double g = static_cast<double>(static_cast<Extended>(greenOf(color)) / 255);
    const double b = static_cast<double>(static_cast<Extended>(blueOf(color)) / 255);
    const double maximum = std::max({r, g, b});
    const double minimum = std::min({r, g, b});
    L = static_cast<double>((static_cast<Extended>(maximum) + minimum) / 2);
    // Equal bytes give equal doubles, so the exact comparison catches each grey before delta is
    // used as a divisor.
    if (maximum == minimum) {
        H = 0;
        S = 0;
        return;
    }
    const double delta = static_cast<double>(static_cast<Extended>(maximum) - minimum);
    // The divisor is the widest spread possible at this lightness, so S reaches 1 when a channel
    // touches 0 or 1: 255, 128, 128 gives 0.498 / 0.498 = 1.
    if (L < 0.5)
        S = static_cast<double>(delta / (static_cast<Extended>(maximum) + minimum));
    else
        S = static_cast<double>(delta / (2 - static_cast<Extended>(maximum) - minimum));
    // Hue is counted in sixths of the circle here, with red at 0, green at 2 and blue at 4, until
    // the division by 6.
    if (r == maximum)
        H = static_cast<double>((static_cast<Extended>(g) - b) / delta);
    else if (g == maximum)
        H = static_cast<double>((static_cast<Extended>(b) - r) / delta + 2);
    else
        H = static_cast<double>((static_cast<Extended>(r) - g) / delta + 4);
    H = static_cast<double>(static_cast<Extended>(H) / 6);
    if (H < 0)
        H = static_cast<double>(static_cast<Extended>(H) + 1);
}

namespace {

constexpr Extended oneThird = 1.0L / 3;
constexpr Extended twoThirds = 2.0L / 3;

// One channel of an HSL colour between the two levels m1 and m2.
std::int64_t HueToRGB(double m1, double m2, double h)
{
    // HSLToRGB shifts the hue by a third at most, so for H in 0..1 a single turn brings it back
    // into range.
    if (h < 0)
        h = static_cast<double>(static_cast<Extended>(h) + 1);
    else if (h > 1)
        h = static_cast<double>(static_cast<Extended>(h) - 1);
    double v;
    // The level climbs from m1 to m2 over the first sixth, stays at m2 up to one half, falls back
    // by two thirds and then stays at m1. With m1 = 0 and m2 = 1, h = 0.1 gives 0.6, which is
    // channel 153.
    if (6 * static_cast<Extended>(h) < 1)
        v = static_cast<double>(m1 + (static_cast<Extended>(m2) - m1) * h * 6);
    else if (2 * static_cast<Extended>(h) < 1)
        v = m2;
    else if (3 * static_cast<Extended>(h) < 2)
        v = static_cast<double>(m1 + (static_cast<Extended>(m2) - m1) * (twoThirds - h) * 6);
    else
        v = m1;
    return roundHalfEven(255 * static_cast<Extended>(v));
}

} // namespace

TColor HSLToRGB(double H, double S, double L)
{
    if (S == 0) {
        const std::int64_t v = roundHalfEven(255 * static_cast<Extended>(L));
        return packColor(v, v, v);
    }
    // m2 is the upper level and m1 its mirror image about L: L = 0.25 and S = 0.5 give 0.375 and
    // 0.125.
    const double m2 = L <= 0.5 ? static_cast<double>(static_cast<Extended>(L) * (1 + static_cast<Extended>(S)))
                               : static_cast<double>(static_cast<Extended>(L) + S - static_cast<Extended>(L) * S);
    const double m1 = static_cast<double>(2 * static_cast<Extended>(L) - m2);
    // The three channels read the same curve, red a third of a turn ahead of the hue and blue a
    // third behind.
    const double hueRed = static_cast<double>(H + oneThird);
    const double hueBlue = static_cast<double>(H - oneThird);
    return packColor(HueToRGB(m1, m2, hueRed), HueToRGB(m1, m2, H), HueToRGB(m1, m2, hueBlue));
}

void RGBToCMY(int R, int G, int B, int &C, int &M, int &Y)
{
    C = 255 - R;
    M = 255 - G;
    Y = 255 - B;
}

void RGBToCMYK(int R, int G, int B, int &C, int &M, int &Y, int &K)
{
    RGBToCMY(R, G, B, C, M, Y);
    K = std::min({C, M, Y});
    // Full black would make the divisor 255 - K in share zero.
    if (K == 255) {
        C = M = Y = 0;
    } else {
        // Takes the common black out of an ink and scales the rest to what black leaves: 200, 100,
        // 50 has inks 55, 155, 205 and K = 55, giving 0, 50 and 75.
        const auto share = [K](int x) {
            return static_cast<int>(roundHalfEven(static_cast<Extended>((x - K) * 100) / (255 - K)));
        };
        C = share(C);
        M = share(M);
        Y = share(Y);
    }
    // K becomes a percentage last, because the shares need it on the 0..255 scale; 55 gives 22.
    K = static_cast<int>(roundHalfEven(K / 2.55L));
}

TColor InvertColor(TColor color, const SystemColorResolver &resolveSystemColor)
{
    const TColor rgb = (color & systemColorFlag) ? resolveSystemColor(static_cast<int>(color & 0xFF)) : color;
    // packColor leaves the top byte clear, so the result is a plain RGB value even for a system
    // colour.
    return packColor(255 - redOf(rgb), 255 - greenOf(rgb), 255 - blueOf(rgb));
}

} // namespace pigmora
