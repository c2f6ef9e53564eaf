#pragma once

#include <optional>

// Device pixels between the area a capture around the pointer reads and the marks the
// pointer shows around it (a ring, a lens), where the compositor draws the pointer into its
// captures. The compositor draws the pointer where it is when it renders, after our last
// reading, so the marks keep as far out as the pointer moved in the last tick (`speed`,
// device pixels), in steps so a hand's small changes of pace do not redraw them. One pixel
// more for a still pointer: the compositor tells its position rounded to 1/256 pixel, so
// just short of a pixel's edge its pointer pixel is one left of or above ours, and on a
// neighbour of another scale it draws the pointer on that output's own grid.
//
// None for a pointer faster than `fastestMarkedSpeed`, which shows no marks: marks that far
// out would show nothing near the area, and a step from one output to another would make
// them a picture as large as the desktop, drawn and sent at every such tick.
constexpr int fastestMarkedSpeed = 64;

constexpr std::optional<int> markGap(int speed)
{
    if (speed > fastestMarkedSpeed)
        return std::nullopt;
    constexpr int step = 8;
    return 1 + (speed <= 0 ? 0 : (speed + step - 1) / step * step);
}
