#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The magnifier's geometry and pixels: what part of the screen a tick captures at each
// zoom, how the capture is enlarged, and where the marker over the pointer's pixel goes.
namespace pigmora {

constexpr int zoomCount = 20;

// 0 none, 1 cross, 2 rectangle.
enum class Crosshair : int { None = 0, Cross = 1, Rectangle = 2 };

// The capture of one tick at a zoom index, and its cells in the magnifier.
struct CaptureGeometry
{
    int width; // Cw: capture image width div zoom factor
    int height; // Ch
    int pointerX; // gx: the capture pixel under the pointer, Cw div 2
    int pointerY; // gy: Ch div 2
    int cellWidth; // cw: magnifier width div Cw
    int cellHeight; // ch: magnifier height div Ch
};

// A zoom index outside 0..19 (only a damaged stored setting holds one) counts as the
// nearest index inside.
int clampZoomIndex(int zoomIndex);

CaptureGeometry captureGeometry(int imageWidth, int imageHeight, int magnifierWidth, int magnifierHeight,
                                int zoomIndex);

// A correction in magnifier pixels added to the marker position at each zoom index.
struct MarkerOffset
{
    int dx;
    int dy;
};
MarkerOffset markerOffset(int zoomIndex);

// A horizontal or vertical line (the only kinds a marker has) that covers (x0, y0) and every pixel up to, but not
// including, (x1, y1).
struct MarkerLine
{
    int x0;
    int y0;
    int x1;
    int y1;
};

// The lines of the marker in drawing order: two for the cross (its centre lies on both),
// four for the rectangle outline (each outline pixel on exactly one), none for None.
std::vector<MarkerLine> markerLines(Crosshair mode, const CaptureGeometry &geometry, int zoomIndex);

// Rows of 32-bit pixels 0xAARRGGBB; `stride` counts pixels from one row to the next.
template <typename Pixel>
struct BasicPixelRows
{
    Pixel *pixels;
    int width;
    int height;
    int stride;

    Pixel &at(int x, int y) const { return pixels[static_cast<std::ptrdiff_t>(y) * stride + x]; }
};
using PixelRows = BasicPixelRows<std::uint32_t>;
using ConstPixelRows = BasicPixelRows<const std::uint32_t>;

// Fills `target` with `source` enlarged by pixel replication: target pixel (x, y) shows
// source pixel (x * sw / tw, y * sh / th), so each source pixel becomes one whole block.
void stretchNearest(const ConstPixelRows &source, const PixelRows &target);

// Inverts each colour channel of every pixel the line covers; parts outside are skipped.
void invertLine(const PixelRows &target, const MarkerLine &line);

} // namespace pigmora
