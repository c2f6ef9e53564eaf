#pragma once

#include "screen/wlrshmbuffer.h"
#include "views/outputmapping.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class WlrDisplay;
struct WlrOutput;

// Copies part of the desktop into an image through the compositor's output region capture:
// one capture per output that the part touches, into shared memory kept between calls.
// Pixel (i, j) of the image shows the desktop at the logical point
// origin + (i + 0.5, j + 0.5) / density: the device pixel of the output there, whatever the
// output's scale and transform. With an output's device scale as the density, the image
// holds that output's device pixels. What lies outside every output is black.
class WlrRegionCapture
{
public:
    explicit WlrRegionCapture(WlrDisplay &display);
    ~WlrRegionCapture();

    // Fills the whole of `image` (of format RGB32). False when a capture failed; its part of
    // the image is black then.
    bool capture(QImage &image, QPointF origin, double density = 1.0);

private:
    // Copies `piece`, in logical units from the output's top-left.
    bool copyPiece(const WlrOutput &output, const pigmora::PixelBox &piece, WlrShmBuffer &buffer, bool &yInverted);
    // Pastes the device pixels that m_columns and m_rows name from the `copied` part of the
    // output's buffer.
    void paste(QImage &image, const pigmora::OutputGeometry &output, const pigmora::PixelBox &copied,
               const WlrShmBuffer &buffer, bool yInverted);
    bool waitFor(const std::function<bool()> &done);

    WlrDisplay &m_display;
    std::vector<std::unique_ptr<WlrShmBuffer>> m_buffers;
    // The device column (row) of the output being read that each image column (row) shows,
    // or -1.
    std::vector<int> m_columns;
    std::vector<int> m_rows;
};
