#include "views/strips.h"

#include "colour/hsvlibrary.h"
#include "colour/rounding.h"

namespace pigmora {

namespace {

constexpr RGBTriple black{0, 0, 0};

// Every row of a column shows the same colour, so each column is converted once.
template <typename PixelForLevel>
Bitmap24 stripBitmap(int width, int height, PixelForLevel pixelForLevel)
{
    Bitmap24 bitmap(width, height);
    for (int x = 0; x < width; ++x) {
        const RGBTriple pixel = pixelForLevel(stripLevel(x, width));
        for (int y = 0; y < height; ++y)
            bitmap.pixel(x, y) = pixel;
    }
    return bitmap;
}

RGBTriple rgbPixel(int R, int G, int B)
{
    RGBTriple pixel;
    SetRGBTriple(R, G, B, pixel);
    return pixel;
}

RGBTriple hsvPixel(int H, int S, int V)
{
    RGBTriple pixel;
    HSVToRGBTriple(H, S, V, pixel);
    return pixel;
}

} // namespace

int stripLevel(int x, int width)
{
    const double factor = 255.0 / width;
    // In extended precision the product is exact; rounded to a double, 7 * (255 / 105.0)
    // would become 17 and columns 7, 14, ..., 98 would show one level too high.
    return static_cast<int>(truncate(static_cast<long double>(x) * factor));
}

Bitmap24 rgbStripBitmap(int kind, int width, int height, int R, int G, int B)
{
    return stripBitmap(width, height, [=](int level) {
        switch (kind) {
        case 0: return rgbPixel(level, G, B);
        case 1: return rgbPixel(R, level, B);
        case 2: return rgbPixel(R, G, level);
        default: return black;
        }
    });
}

Bitmap24 hsvStripBitmap(int kind, int width, int height, int H, int S, int V)
{
    return stripBitmap(width, height, [=](int level) {
        switch (kind) {
        case 0: return hsvPixel(static_cast<int>(mulDiv(360, level, 255)), S, V);
        case 1: return hsvPixel(H, level, V);
        case 2: return hsvPixel(H, S, level);
        default: return black;
        }
    });
}

Bitmap24 redRampBitmap(int width, int height)
{
    return rgbStripBitmap(0, width, height, 0, 0, 0);
}

Bitmap24 greyRampBitmap(int width, int height)
{
    return stripBitmap(width, height, [](int level) { return rgbPixel(level, level, level); });
}

} // namespace pigmora
