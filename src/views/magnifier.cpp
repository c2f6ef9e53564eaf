/*
 * Works out which area of the screen a zoom step covers, enlarges pixels to the magnifier's size
 * and marks the pointer's cell. captureGeometry() supplies the cell sizes from which markerLines()
 * places its lines, and invertLine() draws such a line into the pixels.
 */
#include "views/magnifier.h"

#include <algorithm>
#include <cstdlib>

namespace pigmora {

namespace {

constexpr MarkerOffset markerOffsets[zoomCount] = {
    {0, 0}, {0, -1}, {0, 0},  {0, 0}, {0, -1}, {1, 1}, {-1, 1}, {0, 0}, {3, 1}, {0, -1},
    {3, 3}, {1, -1}, {1, -1}, {3, 1}, {0, 0},  {0, 0}, {3, 1},  {0, 1}, {0, 1}, {0, 1},
};

} // namespace

int clampZoomIndex(int zoomIndex)
{
    return std::clamp(zoomIndex, 0, zoomCount - 1);
}

CaptureGeometry captureGeometry(int imageWidth, int imageHeight, int magnifierWidth, int magnifierHeight, int zoomIndex)
{
    // With image and magnifier both 166x130, index 4 gives factor 5: an area of 33x26, pointer at
    // (16, 13), cells of 5x5.
    const int factor = clampZoomIndex(zoomIndex) + 1;
    CaptureGeometry g{};
    g.width = imageWidth / factor;
    g.height = imageHeight / factor;
    g.pointerX = g.width / 2;
    g.pointerY = g.height / 2;
    // An image smaller than the factor gives a zero size, hence the guard against dividing by it.
    g.cellWidth = g.width > 0 ? magnifierWidth / g.width : 0;
    g.cellHeight = g.height > 0 ? magnifierHeight / g.height : 0;
    return g;
}

MarkerOffset markerOffset(int zoomIndex)
{
    return markerOffsets[clampZoomIndex(zoomIndex)];
}

std::vector<MarkerLine> markerLines(Crosshair mode, const CaptureGeometry &g, int zoomIndex)
{
    const MarkerOffset offset = markerOffset(zoomIndex);
    switch (mode) {
    case Crosshair::Cross: {
        const int x = g.pointerX * g.cellWidth + g.cellWidth / 2 + offset.dx;
        const int y = g.pointerY * g.cellHeight + g.cellHeight / 2 + offset.dy;
        // Both lines cross the centre pixel, so inverting each in turn gives that pixel its own
        // colour back.
        return {{x - 10, y, x + 10, y}, {x, y - 10, x, y + 10}};
    }
    case Crosshair::Rectangle: {
        const int x0 = g.pointerX * g.cellWidth + offset.dx;
        const int y0 = g.pointerY * g.cellHeight + offset.dy;
        const int x1 = (g.pointerX + 1) * g.cellWidth + offset.dx + 1;
        const int y1 = (g.pointerY + 1) * g.cellHeight + offset.dy + 1;
        // Each side starts where the previous one ends, and invertLine() leaves out the end point,
        // so every corner is inverted just once.
        return {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
    }
    case Crosshair::None: break;
    }
    return {};
}

void stretchNearest(const ConstPixelRows &source, const PixelRows &target)
{
    if (source.width <= 0 || source.height <= 0)
        return;
    std::vector<int> columns(static_cast<std::size_t>(std::max(target.width, 0)));
    // Worked out once for all rows; 33 columns stretched to 166 put target columns 0 to 5 on
    // source column 0.
    for (int x = 0; x < target.width; ++x)
        columns[static_cast<std::size_t>(x)] =
            static_cast<int>(static_cast<long long>(x) * source.width / target.width);
    for (int y = 0; y < target.height; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * source.height / target.height);
        const std::uint32_t *from = &source.at(0, sy);
        std::uint32_t *to = &target.at(0, y);
        for (int x = 0; x < target.width; ++x)
            to[x] = from[columns[static_cast<std::size_t>(x)]];
    }
}

void invertLine(const PixelRows &target, const MarkerLine &line)
{
    // The top byte stays as it is, and a second pass restores the pixel.
    constexpr std::uint32_t channels = 0x00FFFFFFu;
    const int stepX = line.x1 > line.x0 ? 1 : (line.x1 < line.x0 ? -1 : 0);
    const int stepY = line.y1 > line.y0 ? 1 : (line.y1 < line.y0 ? -1 : 0);
    // The end point is not drawn: x from 72 to 92 inverts 72 to 91, and a line of no length draws
    // nothing.
    const int length = std::max(std::abs(line.x1 - line.x0), std::abs(line.y1 - line.y0));
    for (int i = 0; i < length; ++i) {
        const int x = line.x0 + i * stepX;
        const int y = line.y0 + i * stepY;
        if (x >= 0 && y >= 0 && x < target.width && y < target.height)
            target.at(x, y) ^= channels;
    }
}

} // namespace pigmora
