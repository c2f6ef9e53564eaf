#include "screen/wlrregioncapture.h"

#include "screen/wlrdisplay.h"

#include <wayland/wlr-screencopy-unstable-v1-client.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QRect>

#include <wayland-client.h>

#include <algorithm>

namespace {

// A compositor answers within a few milliseconds; this only guards against a hung one.
constexpr int FrameTimeoutMs = 500;

struct FrameState
{
    uint32_t format = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool shmOffered = false;
    bool described = false;
    bool ready = false;
    bool failed = false;
    uint32_t flags = 0;
    uint32_t version = 0;
};

FrameState *state(void *data)
{
    return static_cast<FrameState *>(data);
}

const zwlr_screencopy_frame_v1_listener frameListener = {
    [](void *data, zwlr_screencopy_frame_v1 *, uint32_t format, uint32_t width, uint32_t height, uint32_t stride) {
        auto *frame = state(data);
        frame->format = format;
        frame->width = int(width);
        frame->height = int(height);
        frame->stride = int(stride);
        frame->shmOffered = true;
        // Before version 3 the shared-memory offer is the whole description.
        frame->described = frame->version < 3;
    },
    [](void *data, zwlr_screencopy_frame_v1 *, uint32_t flags) { state(data)->flags = flags; },
    [](void *data, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t) { state(data)->ready = true; },
    [](void *data, zwlr_screencopy_frame_v1 *) { state(data)->failed = true; },
    [](void *, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t, uint32_t) {},
    [](void *, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t) {},
    [](void *data, zwlr_screencopy_frame_v1 *) { state(data)->described = true; },
};

bool isRedFirst(uint32_t format)
{
    return format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
}

bool isSupported(uint32_t format)
{
    return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 || isRedFirst(format);
}

// Maps each image column (or row) to the buffer column (or row) that shows it, or -1.
void mapAxis(std::vector<int> &map, int count, double origin, double density, int pieceStart, int pieceLength,
             int bufferLength)
{
    map.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const double logical = origin + (i + 0.5) / density - pieceStart;
        if (logical < 0 || logical >= pieceLength)
            map[size_t(i)] = -1;
        else
            map[size_t(i)] = std::min(int(logical * bufferLength / pieceLength), bufferLength - 1);
    }
}

} // namespace

WlrRegionCapture::WlrRegionCapture(WlrDisplay &display) : m_display(display) { }

WlrRegionCapture::~WlrRegionCapture() = default;

bool WlrRegionCapture::capture(QImage &image, QPointF origin, double density)
{
    image.fill(Qt::black);
    const QRectF region(origin, QSizeF(image.width() / density, image.height() / density));
    bool complete = true;
    size_t slot = 0;
    // Each capture dispatches events, which may add or remove outputs.
    const WlrOutputs outputs = m_display.outputs();
    for (const auto &output : outputs) {
        if (m_display.isBroken())
            return false;
        const QRect piece = region.intersected(QRectF(output->logical)).toAlignedRect() & output->logical;
        if (piece.isEmpty())
            continue;
        if (m_buffers.size() <= slot)
            m_buffers.push_back(std::make_unique<WlrShmBuffer>());
        WlrShmBuffer &buffer = *m_buffers[slot++];
        bool yInverted = false;
        if (copyPiece(*output, piece, buffer, yInverted))
            paste(image, origin, density, piece, buffer, yInverted);
        else
            complete = false;
    }
    return complete;
}

bool WlrRegionCapture::copyPiece(const WlrOutput &output, const QRect &piece, WlrShmBuffer &buffer, bool &yInverted)
{
    FrameState frameState;
    frameState.version = m_display.screencopyVersion();
    zwlr_screencopy_frame_v1 *frame = zwlr_screencopy_manager_v1_capture_output_region(
        m_display.screencopy(), 0, output.output, piece.x() - output.logical.x(), piece.y() - output.logical.y(),
        piece.width(), piece.height());
    zwlr_screencopy_frame_v1_add_listener(frame, &frameListener, &frameState);

    bool copied = waitFor([&] { return frameState.described || frameState.failed; }) && !frameState.failed
        && frameState.shmOffered && isSupported(frameState.format)
        && buffer.ensure(m_display.shm(), frameState.format, frameState.width, frameState.height, frameState.stride);
    if (copied) {
        zwlr_screencopy_frame_v1_copy(frame, buffer.buffer());
        copied = waitFor([&] { return frameState.ready || frameState.failed; }) && frameState.ready;
    }
    zwlr_screencopy_frame_v1_destroy(frame);
    wl_display_flush(m_display.display());
    yInverted = frameState.flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
    return copied;
}

void WlrRegionCapture::paste(QImage &image, QPointF origin, double density, const QRect &piece,
                             const WlrShmBuffer &buffer, bool yInverted)
{
    mapAxis(m_columns, image.width(), origin.x(), density, piece.x(), piece.width(), buffer.width());
    mapAxis(m_rows, image.height(), origin.y(), density, piece.y(), piece.height(), buffer.height());
    const bool redFirst = isRedFirst(buffer.format());
    for (int j = 0; j < image.height(); ++j) {
        int row = m_rows[size_t(j)];
        if (row < 0)
            continue;
        if (yInverted)
            row = buffer.height() - 1 - row;
        const auto *source = reinterpret_cast<const uint32_t *>(buffer.data() + size_t(row) * size_t(buffer.stride()));
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(j));
        for (int i = 0; i < image.width(); ++i) {
            const int column = m_columns[size_t(i)];
            if (column < 0)
                continue;
            const uint32_t pixel = source[column];
            target[i] = redFirst ? qRgb(int(pixel & 0xff), int((pixel >> 8) & 0xff), int((pixel >> 16) & 0xff))
                                 : (0xff000000u | pixel);
        }
    }
}

bool WlrRegionCapture::waitFor(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(FrameTimeoutMs);
    while (!done()) {
        if (deadline.hasExpired() || !m_display.dispatchOnce(int(deadline.remainingTime())))
            return false;
    }
    return true;
}
