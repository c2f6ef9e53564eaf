#pragma once

#include <cstdint>

// The picture the Wayland tests put on the desktop: every pixel's colour encodes its own
// position (red and green the low bytes of x and y, blue their next four bits), so any
// captured pixel says where it was read. Positions are device pixels counted from the
// output's logical position, which on an output of scale 1 are logical coordinates.
inline uint32_t desktopPatternRgb(int x, int y)
{
    return uint32_t(x & 0xff) << 16 | uint32_t(y & 0xff) << 8 | uint32_t((x >> 8) & 0xf) << 4
        | uint32_t((y >> 8) & 0xf);
}
