/*
 * Pins the conversions from RGB to HSV, HSL, CMYK and CMY, the way back from HSV and HSL, and
 * colour inversion and packing. Most tests run a table of inputs with fixed results; others sweep
 * ranges to catch rounding errors or check that a round trip restores the colour. The scales
 * differ: HSV has degrees and 0 to 255, HSL has fractions of 1, and CMYK has percentages. The
 * inversion tests pass in their own resolver, which records or forbids lookups of system colours.
 */
#include "colour/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace pigmora;

namespace {

struct RgbToHsvCase
{
    int r, g, b;
    double h, s, v;
};

TEST(RGBToHSV, WorkedValues)
{
    // For 100,150,200 the spread is 100, so S is 100 * 255 / 200 = 127.5, and the hue is 240 + 60
    // * (100 - 150) / 100 = 210. Magenta first comes to -60 and needs 360 added. Greys have no hue
    // and must give 0, and black must also avoid dividing by V = 0.
    const RgbToHsvCase cases[] = {
        {255, 0, 0, 0, 255, 255},
        {0, 255, 255, 180, 255, 255},
        {255, 0, 255, 300, 255, 255}, // through a negative hue
        {255, 128, 0, 30.117647058823529, 255, 255},
        {100, 150, 200, 210, 127.5, 200},
        {102, 101, 101, 0, 2.5, 102},
        {18, 52, 86, 210, 201.62790697674419, 86},
        {0, 0, 0, 0, 0, 0},
        {77, 77, 77, 0, 0, 77},
        {255, 0, 1, 359.76470588235293, 255, 255}, // just below a full turn, never 360
    };
    for (const auto &c : cases) {
        // No expected result is negative, so an output that is left unwritten shows up.
        double h = -1, s = -1, v = -1;
        RGBToHSV(c.r, c.g, c.b, h, s, v);
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        // This comparison tolerates a difference of a few units in the last place. The next test
        // compares saturation exactly.
        EXPECT_DOUBLE_EQ(h, c.h);
        EXPECT_DOUBLE_EQ(s, c.s);
        EXPECT_DOUBLE_EQ(v, c.v);
    }
}

// The saturation boxes show two decimals of S, so S must be the double nearest to the exact
// delta * 255 / V (one IEEE division of exact integers gives it), not one a step off.
TEST(RGBToHSV, SaturationIsTheNearestDoubleOfTheExactValue)
{
    char shown[32];
    double h, s, v;
    RGBToHSV(200, 199, 199, h, s, v);
    std::snprintf(shown, sizeof shown, "%.2f", s);
    EXPECT_STREQ(shown, "1.27"); // 1.275 exactly lies between two doubles; the nearer is below

    int mismatches = 0;
    for (int maximum = 1; maximum <= 255; ++maximum) {
        for (int delta = 0; delta <= maximum; ++delta) {
            // The first channel is the maximum and the second the minimum. The third lies between
            // them, so it affects the hue but must leave the saturation alone.
            RGBToHSV(maximum, maximum - delta, maximum - delta / 2, h, s, v);
            const double exact = static_cast<double>(delta * 255) / maximum;
            // Only the first ten mismatches are printed, so a systematic error does not flood the
            // log. The count goes on and is checked after the loops.
            if (s != exact && ++mismatches <= 10)
                ADD_FAILURE() << "V " << maximum << " delta " << delta << ": " << s << " instead of " << exact;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

struct HsvToRgbCase
{
    double h, s, v;
    int r, g, b;
};

TEST(HSVToRGB, WorkedValuesAndRounding)
{
    // Halves go to the even neighbour: hue 10 gives 255 * 10 / 60 = 42.5, written as 42, and hue
    // 30 gives 127.5, written as 128. With saturation 0 the value is cut off instead, so 127.5
    // becomes 127. Results are not clamped to 0 to 255: saturation 300 gives 100 * (1 - 300 / 255)
    // = -17.6, written as -18.
    const HsvToRgbCase cases[] = {
        {10, 255, 255, 255, 42, 0},     {30, 255, 255, 255, 128, 0},    {45, 255, 128, 128, 96, 0},
        {210, 128, 200, 100, 150, 200}, {360, 100, 200, 200, 122, 122}, // a full turn is hue 0
        {0, 100, 200, 200, 122, 122},   {0, 0, 200, 200, 200, 200},     {0, 0, 127.5, 127, 127, 127}, // greys truncate
        {-30, 255, 255, 255, -128, 0}, // Round(-127.5) goes to the even -128
        {0, 300, 100, 100, -18, -18}, // saturation above 255 leaves p below 0
    };
    for (const auto &c : cases) {
        int r = -999, g = -999, b = -999;
        HSVToRGB(c.h, c.s, c.v, r, g, b);
        SCOPED_TRACE(testing::Message() << c.h << "," << c.s << "," << c.v);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
    }
}

TEST(HSVToRGB, HueOutsideTheSectorsWritesNothing)
{
    for (const double hue : {361.0, 720.0, -60.0, -61.0, 1e9}) {
        // These values must survive the call. Since a hue out of range leaves the outputs alone, a
        // caller has to set them beforehand or it reads uninitialised variables.
        int r = 7, g = 8, b = 9;
        HSVToRGB(hue, 255, 255, r, g, b);
        EXPECT_EQ(r, 7) << hue;
        EXPECT_EQ(g, 8) << hue;
        EXPECT_EQ(b, 9) << hue;
    }
}

TEST(HSVToRGB, RoundTripsEveryByteTripleOnAGrid)
{
    // The steps 5, 7 and 3 have no common factor, which keeps the sweep short while mixing many
    // channel combinations. Greys turn up just at 0, 105 and 210, the multiples of all three.
    for (int r = 0; r < 256; r += 5) {
        for (int g = 0; g < 256; g += 7) {
            for (int b = 0; b < 256; b += 3) {
                double h, s, v;
                RGBToHSV(r, g, b, h, s, v);
                int r2 = -1, g2 = -1, b2 = -1;
                HSVToRGB(h, s, v, r2, g2, b2);
                ASSERT_EQ(packColor(r2, g2, b2), packColor(r, g, b)) << r << "," << g << "," << b;
            }
        }
    }
}

struct HslCase
{
    TColor color;
    double h, s, l;
};

TEST(RGBToHSL, WorkedValues)
{
    // For 100,150,200 the lightness is 300 / 2 / 255 = 0.588. Above one half the saturation is the
    // spread over 510 minus the sum of the extremes, so 100 / 210 = 0.476. The hue is 210 / 360.
    const HslCase cases[] = {
        {packColor(0, 128, 0), 1.0 / 3, 1, 128.0 / 255 / 2},
        {packColor(100, 150, 200), 0.58333333333333337, 0.47619047619047616, 0.58823529411764708},
        {packColor(128, 128, 128), 0, 0, 128.0 / 255},
        {packColor(255, 0, 1), 0.99934640522875813, 1, 0.5},
    };
    for (const auto &c : cases) {
        double h = -1, s = -1, l = -1;
        RGBToHSL(c.color, h, s, l);
        SCOPED_TRACE(testing::Message() << std::hex << c.color);
        EXPECT_DOUBLE_EQ(h, c.h);
        EXPECT_DOUBLE_EQ(s, c.s);
        EXPECT_DOUBLE_EQ(l, c.l);
    }
}

struct HslToRgbCase
{
    double h, s, l;
    TColor expected;
};

TEST(HSLToRGB, WorkedValues)
{
    // The second case uses saturation and lightness rounded to two decimals, so it does not return
    // to blue 200: 0.59 + 0.48 - 0.59 * 0.48 = 0.7868, times 255 is 200.6, which rounds to 201.
    const HslToRgbCase cases[] = {
        {120.0 / 360, 1, 0.25, packColor(0, 128, 0)},
        {210.0 / 360, 0.48, 0.59, packColor(100, 150, 201)},
        {0, 0, 0.5, packColor(128, 128, 128)}, // 127.5 to the even 128
        {240.0 / 360, 1, 0.75, packColor(128, 128, 255)},
        {30.0 / 360, 1, 0.5, packColor(255, 128, 0)},
        {0, 0, 1, packColor(255, 255, 255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.s << "," << c.l);
        EXPECT_EQ(HSLToRGB(c.h, c.s, c.l), c.expected);
    }
}

TEST(HSLToRGB, HugeValuesStayDefined)
{
    // Far outside the usual ranges the result is whatever the arithmetic gives, but it
    // must be a colour with a clear top byte and must not trap.
    for (const double x : {1e12, -1e12, 5.9e6, -5.9e6}) {
        // A set top bit would make the result read as a system colour, as the InvertColor tests
        // show.
        EXPECT_EQ(HSLToRGB(x, 2e7, 2e7) & 0xFF000000u, 0u) << x;
        EXPECT_EQ(HSLToRGB(0.2, x, 0.4) & 0xFF000000u, 0u) << x;
    }
}

struct CmykCase
{
    int r, g, b;
    int c, m, y, k;
};

TEST(RGBToCMYK, WorkedValuesRoundHalvesToEven)
{
    // For 100,150,200 the complements are 155, 105 and 55. Black takes the smallest, 55 / 255 = 22
    // percent, and cyan is (155 - 55) / 200 = 50 percent. For pure black that divisor would be 0,
    // and the inks must come out as 0 with K at 100.
    const CmykCase cases[] = {
        {100, 150, 200, 50, 25, 0, 22}, {199, 0, 200, 0, 100, 0, 22}, // cyan is Round(0.5) = 0
        {128, 128, 128, 0, 0, 0, 50},   {0, 0, 0, 0, 0, 0, 100},      {255, 255, 255, 0, 0, 0, 0},
        {255, 128, 0, 0, 50, 100, 0},   {18, 52, 86, 79, 40, 0, 66},
    };
    for (const auto &c : cases) {
        int cy, ma, ye, k;
        RGBToCMYK(c.r, c.g, c.b, cy, ma, ye, k);
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        EXPECT_EQ(cy, c.c);
        EXPECT_EQ(ma, c.m);
        EXPECT_EQ(ye, c.y);
        EXPECT_EQ(k, c.k);
    }
    int cy, ma, ye;
    RGBToCMY(100, 150, 200, cy, ma, ye);
    EXPECT_EQ(packColor(cy, ma, ye), packColor(155, 105, 55));
}

TEST(InvertColor, InvertsChannelsAndResolvesSystemColours)
{
    // Stays at -1 as long as the resolver is not called. The check for that must come before the
    // system colour below, which changes it.
    int resolvedElement = -1;
    const SystemColorResolver resolver = [&](int element) {
        resolvedElement = element;
        return packColor(10, 20, 30);
    };
    EXPECT_EQ(InvertColor(0, resolver), packColor(255, 255, 255));
    EXPECT_EQ(InvertColor(InvertColor(packColor(12, 200, 99), resolver), resolver), packColor(12, 200, 99));
    EXPECT_EQ(resolvedElement, -1);
    // The low byte 0x0F selects element 15, and the colour the resolver returns is what gets
    // inverted: 255 - 10, 255 - 20 and 255 - 30.
    EXPECT_EQ(InvertColor(0xFF00000Fu, resolver), packColor(245, 235, 225));
    EXPECT_EQ(resolvedElement, 15);
}

// Only the top bit names a system colour; any other top byte is dropped and the low three
// bytes are inverted as they are.
TEST(InvertColor, OtherTopBytesAreNoSystemColour)
{
    // Fails the test as soon as it is called, so a wrong lookup is reported even if the resulting
    // colour happens to match.
    const SystemColorResolver resolver = [](int element) -> TColor {
        ADD_FAILURE() << "resolved element " << element;
        return 0;
    };
    struct
    {
        TColor color;
        TColor inverted;
    } const cases[] = {
        {0x20000000u, 0x00FFFFFFu}, // clDefault
        {0x1FFFFFFFu, 0x00000000u}, // clNone
        {0x7F123456u, 0x00EDCBA9u}, {0x01000000u, 0x00FFFFFFu}, {0x40FF0000u, 0x0000FFFFu},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InvertColor(c.color, resolver), c.inverted) << std::hex << c.color;
}

TEST(InvertColor, EveryTopBitValueResolvesItsLowByte)
{
    std::vector<int> elements;
    const SystemColorResolver resolver = [&](int element) {
        elements.push_back(element);
        return packColor(element, 0, 255);
    };
    EXPECT_EQ(InvertColor(0x80000005u, resolver), packColor(250, 255, 0));
    EXPECT_EQ(InvertColor(0xFFFFFFFFu, resolver), packColor(0, 255, 0));
    EXPECT_EQ(InvertColor(0xFF00001Eu, resolver), packColor(225, 255, 0));
    // Comparing the whole list proves one lookup per call, in call order, with nothing but the low
    // byte passed on.
    EXPECT_EQ(elements, (std::vector<int>{5, 255, 30}));
}

TEST(PackColor, TakesTheLowByteOfEachChannel)
{
    // Channels wrap instead of being clamped: -128 becomes 128, 256 becomes 0, and 300 becomes 300
    // - 256 = 44.
    EXPECT_EQ(packColor(-128, 256, 300), packColor(128, 0, 44));
    EXPECT_EQ(packColor(255, 128, 0), 0x000080FFu);
}

} // namespace
