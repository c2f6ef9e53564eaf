#pragma once

#include "screen/wlrshmbuffer.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QRect;
class WlrDisplay;
struct WlrOutput;

// Copies part of the desktop into an image through the compositor's output region capture:
// one capture per output that the part touches, into shared memory kept between calls.
// Pixel (i, j) of the image shows the desktop at the logical point
// origin + (i + 0.5, j + 0.5) / density, so a density of an output's scale reads that
// output's device pixels. What lies outside every output is black.
class WlrRegionCapture
{
public:
    explicit WlrRegionCapture(WlrDisplay &display);
    ~WlrRegionCapture();

    // Fills the whole of `image` (of format RGB32). False when a capture failed; its part of
    // the image is black then.
    bool capture(QImage &image, QPointF origin, double density = 1.0);

private:
    bool copyPiece(const WlrOutput &output, const QRect &piece, WlrShmBuffer &buffer, bool &yInverted);
    void paste(QImage &image, QPointF origin, double density, const QRect &piece, const WlrShmBuffer &buffer,
               bool yInverted);
    bool waitFor(const std::function<bool()> &done);

    WlrDisplay &m_display;
    std::vector<std::unique_ptr<WlrShmBuffer>> m_buffers;
    std::vector<int> m_columns;
    std::vector<int> m_rows;
};
