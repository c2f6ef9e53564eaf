#pragma once

#include <cstdint>

// Integer HSV to one pixel of a 24-bit blue-green-red bitmap, for the strips and the wheel.
namespace pigmora {

struct RGBTriple
{
    std::uint8_t blue;
    std::uint8_t green;
    std::uint8_t red;
};
static_assert(sizeof(RGBTriple) == 3, "a pixel is three bytes");

// Stores the low eight bits of each channel, blue first.
void SetRGBTriple(int R, int G, int B, RGBTriple &pixel);

// H 0..360 (360 as 0), S and V 0..255. The integer divisions drop the fraction of what is
// subtracted from V, so a channel can come out one above the real-valued conversion.
void HSVToRGBTriple(int H, int S, int V, RGBTriple &pixel);

} // namespace pigmora
