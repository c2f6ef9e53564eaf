#pragma once

#include "colour/hsvlibrary.h"

#include <tuple>

// A pixel as comparable red, green, blue, for readable test failures.
using Rgb = std::tuple<int, int, int>;

inline Rgb rgbOf(const pigmora::RGBTriple &pixel)
{
    return {pixel.red, pixel.green, pixel.blue};
}

// What the integer conversion stores for (H, S, V).
inline Rgb hsvPixel(int H, int S, int V)
{
    pigmora::RGBTriple pixel;
    pigmora::HSVToRGBTriple(H, S, V, pixel);
    return rgbOf(pixel);
}
