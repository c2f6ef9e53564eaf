#include "views/outputmapping.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pigmora {

namespace {

// Scales are set in steps no finer than 1/120 (as the fractional scale protocol counts them).
constexpr int MaxScaleDenominator = 120;
// Lets a ratio that is a scale exactly, but for rounding, count as that scale.
constexpr double ScaleTolerance = 1e-9;

// Turns a box inside a frame of `width` x `height` by the transform, as wlroots numbers the
// corners.
PixelBox turned(OutputTransform transform, const PixelBox &box, int width, int height)
{
    const int right = width - box.x - box.width;
    const int bottom = height - box.y - box.height;
    switch (transform) {
    case OutputTransform::Normal: return box;
    case OutputTransform::Rotated90: return {bottom, box.x, box.height, box.width};
    case OutputTransform::Rotated180: return {right, bottom, box.width, box.height};
    case OutputTransform::Rotated270: return {box.y, right, box.height, box.width};
    case OutputTransform::Flipped: return {right, box.y, box.width, box.height};
    case OutputTransform::Flipped90: return {box.y, box.x, box.height, box.width};
    case OutputTransform::Flipped180: return {box.x, bottom, box.width, box.height};
    case OutputTransform::Flipped270: return {bottom, right, box.height, box.width};
    }
    return box;
}

// The quarter turns undo each other; every other transform undoes itself.
OutputTransform inverted(OutputTransform transform)
{
    switch (transform) {
    case OutputTransform::Rotated90: return OutputTransform::Rotated270;
    case OutputTransform::Rotated270: return OutputTransform::Rotated90;
    default: return transform;
    }
}

// Scales [start, start + length) as wlroots does: the start and the length each scaled and
// cut to a whole pixel (sway 1.7), so the end may fall a pixel short of the scaled end.
void scaleSpan(int &start, int &length, double ratio)
{
    length = int(std::floor(length * ratio));
    start = int(std::floor(start * ratio));
}

// The whole logical units, within [0, limit], whose scaled span holds [start, start + length)
// as far as the output's does: a unit edge at or before the first pixel's edge and at or
// after the last one's, widened where the cut length falls short (at the output's far edge,
// by starting earlier).
void unscaleSpan(int &start, int &length, double ratio, int limit)
{
    int first = std::clamp(int(std::floor(start / ratio)), 0, limit);
    int last = std::clamp(int(std::ceil((start + length) / ratio)), first, limit);
    const double wantedEnd = std::min(double(start + length), std::floor(limit * ratio));
    const auto scaledEnd = [&] {
        return std::floor(first * ratio) + std::floor((last - first) * ratio);
    };
    while (scaledEnd() < wantedEnd && (last < limit || first > 0)) {
        if (last < limit)
            ++last;
        else
            --first;
    }
    start = first;
    length = last - first;
}

} // namespace

bool swapsAxes(OutputTransform transform)
{
    return (static_cast<int>(transform) & 1) != 0;
}

int deviceWidth(const OutputGeometry &output)
{
    return swapsAxes(output.transform) ? output.modeHeight : output.modeWidth;
}

int deviceHeight(const OutputGeometry &output)
{
    return swapsAxes(output.transform) ? output.modeWidth : output.modeHeight;
}

double deviceScale(const OutputGeometry &output)
{
    const int width = deviceWidth(output);
    const int height = deviceHeight(output);
    if (width <= 0 || height <= 0 || output.logical.width <= 0 || output.logical.height <= 0)
        return 1.0;
    // The logical size is the device size divided by the scale and cut, so the scale lies in
    // (device / (logical + 1), device / logical] on both axes.
    const double highest = std::min(double(width) / output.logical.width, double(height) / output.logical.height);
    const double lowest =
        std::max(double(width) / (output.logical.width + 1), double(height) / (output.logical.height + 1));
    for (int denominator = 1; denominator <= MaxScaleDenominator; ++denominator) {
        const double numerator = std::floor(highest * denominator + ScaleTolerance);
        if (numerator / denominator > lowest)
            return numerator / denominator;
    }
    return highest;
}

PixelPoint devicePixelAt(const OutputGeometry &output, LogicalPoint point)
{
    const double scale = deviceScale(output);
    return {int(std::floor((point.x - output.logical.x) * scale)),
            int(std::floor((point.y - output.logical.y) * scale))};
}

LogicalPoint logicalPointAt(const OutputGeometry &output, double deviceX, double deviceY)
{
    const double scale = deviceScale(output);
    return {output.logical.x + deviceX / scale, output.logical.y + deviceY / scale};
}

PixelBox logicalBoxCovering(const OutputGeometry &output, const PixelBox &device)
{
    const bool swapped = swapsAxes(output.transform);
    PixelBox box = turned(inverted(output.transform), device, deviceWidth(output), deviceHeight(output));
    const int bufferLogicalWidth = swapped ? output.logical.height : output.logical.width;
    const int bufferLogicalHeight = swapped ? output.logical.width : output.logical.height;
    const double scale = deviceScale(output);
    unscaleSpan(box.x, box.width, scale, bufferLogicalWidth);
    unscaleSpan(box.y, box.height, scale, bufferLogicalHeight);
    return turned(inverted(output.transform), box, bufferLogicalWidth, bufferLogicalHeight);
}

PixelPoint bufferPixel(const OutputGeometry &output, PixelPoint device)
{
    // The picture's quarter turns go the other way from the region's (sway 1.7).
    const PixelBox pixel =
        turned(inverted(output.transform), {device.x, device.y, 1, 1}, deviceWidth(output), deviceHeight(output));
    return {pixel.x, pixel.y};
}

PixelBox bufferBox(const OutputGeometry &output, const PixelBox &region)
{
    PixelBox box = turned(output.transform, region, output.logical.width, output.logical.height);
    const double scale = deviceScale(output);
    scaleSpan(box.x, box.width, scale);
    scaleSpan(box.y, box.height, scale);
    return box;
}

} // namespace pigmora
