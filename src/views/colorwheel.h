#pragma once

#include "colour/tcolor.h"
#include "views/bitmap24.h"

// The hue/saturation wheel: its picture for a value, and the hue and saturation a mouse
// position on it picks.
namespace pigmora {

// A size x size bitmap on the background colour with the disc of radius size div 2 for
// value V: hue 360 straight up, 90 right, 180 down, 270 left; saturation 0 at the centre
// to 255 at the rim. The hue and saturation of each position are computed once per size
// and kept (per thread) for the next drawing of the same size.
Bitmap24 DrawCircle(int size, int V, TColor background);

struct HueSaturation
{
    int hue; // 1..360
    int saturation; // 0..255
};

// What a press or drag at (X, Y) in a wheel image of the given height picks. Positions
// outside the disc pick the rim colour in their direction; the exact centre gives hue 90.
HueSaturation hueSaturationAt(int X, int Y, int size);

} // namespace pigmora
