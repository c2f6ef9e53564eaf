#pragma once

// How a point of the desktop's logical coordinates lands on an output's device pixels, and
// where those pixels lie in the buffer a compositor copies from the output, for any scale
// (fractional ones included) and any rotation or flip of the output.
namespace pigmora {

// As wl_output numbers them: rotations counter-clockwise, then the same after a flip
// around the vertical axis.
enum class OutputTransform : int {
    Normal = 0,
    Rotated90 = 1,
    Rotated180 = 2,
    Rotated270 = 3,
    Flipped = 4,
    Flipped90 = 5,
    Flipped180 = 6,
    Flipped270 = 7,
};

struct PixelPoint
{
    int x = 0;
    int y = 0;

    bool operator==(const PixelPoint &other) const { return x == other.x && y == other.y; }
    bool operator!=(const PixelPoint &other) const { return !(*this == other); }
};

struct PixelBox
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelBox &other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const PixelBox &other) const { return !(*this == other); }
};

struct LogicalPoint
{
    double x = 0;
    double y = 0;
};

// One output: its area in the desktop's logical coordinates, the size of its current mode
// (the buffer, before the transform) and the transform that turns the buffer to the desktop.
struct OutputGeometry
{
    PixelBox logical;
    int modeWidth = 0;
    int modeHeight = 0;
    OutputTransform transform = OutputTransform::Normal;
};

// Whether the transform swaps the axes of the buffer (a quarter turn).
bool swapsAxes(OutputTransform transform);

// The output's device pixels in the desktop's orientation: the mode, turned.
int deviceWidth(const OutputGeometry &output);
int deviceHeight(const OutputGeometry &output);

// Device pixels per logical unit, as the compositor draws the output: the real ratio of the
// turned mode to the logical size, which a fractional scale makes other than whole. Where the
// compositor cut the logical size to whole units (1920 pixels at 1.75 make 1097 units), the
// simplest scale that gives both sides so.
double deviceScale(const OutputGeometry &output);

// The device pixel that shows a logical point, counted from the output's first device pixel
// in the desktop's orientation. Points outside the output give pixels outside its grid.
PixelPoint devicePixelAt(const OutputGeometry &output, LogicalPoint point);

// The logical point of a position on the output's device grid (counted as above); the centre
// of device pixel (i, j) is position (i + 0.5, j + 0.5).
LogicalPoint logicalPointAt(const OutputGeometry &output, double deviceX, double deviceY);

// The smallest logical region, in whole units from the output's top-left, whose capture
// holds every device pixel of `device` (counted as above); within the output.
PixelBox logicalBoxCovering(const OutputGeometry &output, const PixelBox &device);

// Where a device pixel (in the desktop's orientation) lies in the output's buffer.
PixelPoint bufferPixel(const OutputGeometry &output, PixelPoint device);

// The part of the buffer that the compositor copies for a capture of `region`, given in
// logical units from the output's top-left: the region turned to the buffer's orientation,
// then its start and its size each scaled and cut to whole pixels.
PixelBox bufferBox(const OutputGeometry &output, const PixelBox &region);

} // namespace pigmora
