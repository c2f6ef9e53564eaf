#pragma once

#include <vector>

namespace pigmora {

// A rectangle in screen pixels: its top-left corner and its size.
struct ScreenRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect &other) const
    {
        return left == other.left && top == other.top && width == other.width && height == other.height;
    }
    bool operator!=(const ScreenRect &other) const { return !(*this == other); }
};

// Where a window whose outer rectangle would be `place` can be seen, given the available
// areas of the displays. A place that lies wholly inside them is kept. Any other is moved,
// at its size, wholly inside the area of the nearest display: the one it overlaps most, or
// the closest when it overlaps none. A window larger than that area keeps its top-left
// corner, where the title bar is, inside it. Without displays the place is kept.
ScreenRect visiblePlace(const ScreenRect &place, const std::vector<ScreenRect> &available);

} // namespace pigmora
