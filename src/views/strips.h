#pragma once

#include "views/bitmap24.h"

// The gradient strips above the sliders: each column shows what its slider would give at
// that level, with the other channels of the current colour held fixed.
namespace pigmora {

// The level shown in column x (0 <= x < width) of a strip: x times the double 255 / width,
// truncated without rounding the product first. Never 255; 252 at most for width 105.
int stripLevel(int x, int width);

// An RGB strip: kind 0 varies red, 1 green, 2 blue; R, G, B are the slider positions of the
// other channels. Any other kind leaves the bitmap black.
Bitmap24 rgbStripBitmap(int kind, int width, int height, int R, int G, int B);

// An HSV strip through the integer pixel conversion: kind 0 varies the hue, at
// MulDiv(360, level, 255), 1 the saturation, 2 the value; H 0..360, S and V 0..255 are the
// slider positions of the others. Any other kind leaves the bitmap black.
Bitmap24 hsvStripBitmap(int kind, int width, int height, int H, int S, int V);

// Ramps drawn when the window is created. The grey ramp is the brightness strip for good;
// the hue, saturation and value strips start as the red ramp, the RGB strips as their own
// strip for black, until the first refresh redraws them.
Bitmap24 redRampBitmap(int width, int height);
Bitmap24 greyRampBitmap(int width, int height);

} // namespace pigmora
