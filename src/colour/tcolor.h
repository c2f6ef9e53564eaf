#pragma once

#include <cstdint>

namespace pigmora {

// A colour laid out as 0x00BBGGRR. A value with its top bit set names a system colour,
// whose element number is the low byte.
using TColor = std::uint32_t;

constexpr TColor systemColorFlag = 0x80000000u;

// Packs by the low eight bits of each channel: out-of-range channels wrap, never clamp.
constexpr TColor packColor(std::int64_t red, std::int64_t green, std::int64_t blue)
{
    return static_cast<TColor>(red & 0xFF) | static_cast<TColor>(green & 0xFF) << 8
        | static_cast<TColor>(blue & 0xFF) << 16;
}

constexpr int redOf(TColor color)
{
    return static_cast<int>(color & 0xFF);
}
constexpr int greenOf(TColor color)
{
    return static_cast<int>((color >> 8) & 0xFF);
}
constexpr int blueOf(TColor color)
{
    return static_cast<int>((color >> 16) & 0xFF);
}

} // namespace pigmora
