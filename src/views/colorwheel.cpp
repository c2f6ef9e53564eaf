#include "views/colorwheel.h"

#include "colour/hsvlibrary.h"
#include "colour/rounding.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace pigmora {

namespace {

constexpr long double pi = 3.141592653589793238462643383279502884L;

struct DiscPixel
{
    int column;
    int row;
    int hue;
    int saturation;
};

// The disc pixels of one size with their hue and saturation, in the exact extended
// arithmetic. Only the value changes from one drawing to the next, so this is the costly
// part worth keeping.
std::vector<DiscPixel> discPixels(int size)
{
    const int radius = size / 2;
    std::vector<DiscPixel> pixels;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const int u = size - column - radius;
            const int v = row - radius;
            if (u * u + v * v > radius * radius)
                continue;
            const long double distance = std::sqrt(static_cast<long double>(u * u + v * v));
            const auto saturation = roundHalfEven(distance * 255 / radius);
            // u converts to +0.0 in the centre column, so straight up gives atan2 = +pi, hue 360.
            const long double angle = std::atan2(static_cast<long double>(u), static_cast<long double>(v));
            const auto hue = roundHalfEven((angle / pi + 1) * 180);
            pixels.push_back({column, row, static_cast<int>(hue), static_cast<int>(saturation)});
        }
    }
    return pixels;
}

const std::vector<DiscPixel> &cachedDiscPixels(int size)
{
    thread_local int cachedSize = -1;
    thread_local std::vector<DiscPixel> cached;
    if (size != cachedSize) {
        cached = discPixels(size);
        cachedSize = size;
    }
    return cached;
}

} // namespace

Bitmap24 DrawCircle(int size, int V, TColor background)
{
    Bitmap24 bitmap(size, size);
    bitmap.fill(background);
    for (const DiscPixel &disc : cachedDiscPixels(size))
        HSVToRGBTriple(disc.hue, disc.saturation, V, bitmap.pixel(disc.column, disc.row));
    return bitmap;
}

HueSaturation hueSaturationAt(int X, int Y, int size)
{
    const int radius = size / 2;
    const std::int64_t right = static_cast<std::int64_t>(X) - radius;
    const std::int64_t up = radius - static_cast<std::int64_t>(Y);

    // Like every real value kept between two steps, the angle is held as a double.
    const double theta = std::atan2(static_cast<long double>(up), static_cast<long double>(right)) * 180 / pi;
    auto hue = roundHalfEven(450 - static_cast<long double>(theta));
    if (hue > 360)
        hue -= 360;

    // The distance is rounded before it is scaled, so a pick can differ by one from the
    // saturation drawn at the same place.
    const auto distance = roundHalfEven(std::sqrt(static_cast<long double>(right * right + up * up)));
    const auto saturation = distance < radius ? mulDiv(distance, 255, radius) : 255;
    return {static_cast<int>(hue), static_cast<int>(saturation)};
}

} // namespace pigmora
