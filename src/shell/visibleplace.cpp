#include "shell/visibleplace.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pigmora {

namespace {

// Edges in 64 bits: a stored corner near the end of the int range plus a size overflows int.
struct Edges
{
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

Edges edgesOf(const ScreenRect &rect)
{
    return {rect.left, rect.top, std::int64_t{rect.left} + rect.width, std::int64_t{rect.top} + rect.height};
}

bool isEmpty(const Edges &rect)
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

bool contains(const Edges &outer, const Edges &inner)
{
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top
        && inner.bottom <= outer.bottom;
}

std::int64_t overlapArea(const Edges &a, const Edges &b)
{
    const std::int64_t width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const std::int64_t height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// The gap between the spans [aStart, aEnd) and [bStart, bEnd); 0 where they overlap.
std::int64_t axisGap(std::int64_t aStart, std::int64_t aEnd, std::int64_t bStart, std::int64_t bEnd)
{
    return std::max<std::int64_t>({0, bStart - aEnd, aStart - bEnd});
}

// In floating point: the gaps of far-off stored places square beyond 64 bits.
double squaredGap(const Edges &a, const Edges &b)
{
    const auto dx = static_cast<double>(axisGap(a.left, a.right, b.left, b.right));
    const auto dy = static_cast<double>(axisGap(a.top, a.bottom, b.top, b.bottom));
    return dx * dx + dy * dy;
}

// True when every pixel of `place` lies on one of the areas: the areas' edges cut the place
// into cells, and each cell must lie inside one area.
bool whollyCovered(const Edges &place, const std::vector<Edges> &areas)
{
    std::vector<std::int64_t> xs{place.left, place.right};
    std::vector<std::int64_t> ys{place.top, place.bottom};
    for (const Edges &area : areas) {
        for (const std::int64_t x : {area.left, area.right}) {
            if (x > place.left && x < place.right)
                xs.push_back(x);
        }
        for (const std::int64_t y : {area.top, area.bottom}) {
            if (y > place.top && y < place.bottom)
                ys.push_back(y);
        }
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const Edges cell{xs[i], ys[j], xs[i + 1], ys[j + 1]};
            if (isEmpty(cell))
                continue;
            if (std::none_of(areas.begin(), areas.end(), [&](const Edges &area) { return contains(area, cell); }))
                return false;
        }
    }
    return true;
}

const Edges &nearestArea(const Edges &place, const std::vector<Edges> &areas)
{
    const Edges *nearest = &areas.front();
    std::int64_t largestOverlap = 0;
    double smallestGap = std::numeric_limits<double>::infinity();
    for (const Edges &area : areas) {
        const std::int64_t overlap = overlapArea(place, area);
        if (overlap > largestOverlap) {
            largestOverlap = overlap;
            nearest = &area;
        } else if (largestOverlap == 0 && overlap == 0) {
            const double gap = squaredGap(place, area);
            if (gap < smallestGap) {
                smallestGap = gap;
                nearest = &area;
            }
        }
    }
    return *nearest;
}

// The start of a span of `length` moved into [start, end): its far end first, then its start,
// so that a span longer than the range keeps its start inside.
std::int64_t fitSpan(std::int64_t position, std::int64_t length, std::int64_t start, std::int64_t end)
{
    return std::max(std::min(position, end - length), start);
}

} // namespace

ScreenRect visiblePlace(const ScreenRect &place, const std::vector<ScreenRect> &available)
{
    std::vector<Edges> areas;
    for (const ScreenRect &area : available) {
        if (!isEmpty(edgesOf(area)))
            areas.push_back(edgesOf(area));
    }
    const Edges edges = edgesOf(place);
    if (areas.empty() || isEmpty(edges) || whollyCovered(edges, areas))
        return place;
    const Edges &area = nearestArea(edges, areas);
    ScreenRect fitted = place;
    fitted.left = static_cast<int>(fitSpan(edges.left, place.width, area.left, area.right));
    fitted.top = static_cast<int>(fitSpan(edges.top, place.height, area.top, area.bottom));
    return fitted;
}

} // namespace pigmora
