#include "screen/wlrregioncapture.h"

#include "screen/wlrdisplay.h"

#include <wayland/wlr-screencopy-unstable-v1-client.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QRect>

#include <wayland-client.h>

#include <algorithm>
#include <optional>
#include <utility>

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

// The device pixel of `output` that each image column (or row) shows, or -1 where the
// column's logical centre lies outside the output; the first and last such pixel.
template <typename DevicePixel>
std::pair<int, int> mapAxis(std::vector<int> &map, int count, double origin, double density,
                            const DevicePixel &devicePixel)
{
    map.resize(size_t(count));
    std::pair<int, int> span{-1, -1};
    for (int i = 0; i < count; ++i) {
        const std::optional<int> pixel = devicePixel(origin + (i + 0.5) / density);
        map[size_t(i)] = pixel.value_or(-1);
        if (pixel) {
            span.second = *pixel;
            if (span.first < 0)
                span.first = *pixel;
        }
    }
    return span;
}

} // namespace

WlrRegionCapture::WlrRegionCapture(WlrDisplay &display) : m_display(display) { }

WlrRegionCapture::~WlrRegionCapture() = default;

bool WlrRegionCapture::capture(QImage &image, QPointF origin, double density)
{
    image.fill(Qt::black);
    bool complete = true;
    size_t slot = 0;
    // Each capture dispatches events, which may add or remove outputs.
    const WlrOutputs outputs = m_display.outputs();
    for (const auto &output : outputs) {
        if (m_display.isBroken())
            return false;
        const pigmora::OutputGeometry geometry = output->geometry();
        const QRect &logical = output->logical;
        const int lastColumn = pigmora::deviceWidth(geometry) - 1;
        const int lastRow = pigmora::deviceHeight(geometry) - 1;
        const auto [left, right] =
            mapAxis(m_columns, image.width(), origin.x(), density, [&](double x) -> std::optional<int> {
                if (x < logical.left() || x >= logical.left() + logical.width())
                    return std::nullopt;
                return std::min(pigmora::devicePixelAt(geometry, {x, double(logical.top())}).x, lastColumn);
            });
        const auto [top, bottom] =
            mapAxis(m_rows, image.height(), origin.y(), density, [&](double y) -> std::optional<int> {
                if (y < logical.top() || y >= logical.top() + logical.height())
                    return std::nullopt;
                return std::min(pigmora::devicePixelAt(geometry, {double(logical.left()), y}).y, lastRow);
            });
        if (left < 0 || top < 0)
            continue;
        const pigmora::PixelBox piece =
            pigmora::logicalBoxCovering(geometry, {left, top, right - left + 1, bottom - top + 1});
        if (piece.width <= 0 || piece.height <= 0)
            continue;
        if (m_buffers.size() <= slot)
            m_buffers.push_back(std::make_unique<WlrShmBuffer>());
        WlrShmBuffer &buffer = *m_buffers[slot++];
        bool yInverted = false;
        if (copyPiece(*output, piece, buffer, yInverted))
            paste(image, geometry, pigmora::bufferBox(geometry, piece), buffer, yInverted);
        else
            complete = false;
    }
    return complete;
}

bool WlrRegionCapture::copyPiece(const WlrOutput &output, const pigmora::PixelBox &piece, WlrShmBuffer &buffer,
                                 bool &yInverted)
{
    FrameState frameState;
    frameState.version = m_display.screencopyVersion();
    zwlr_screencopy_frame_v1 *frame = zwlr_screencopy_manager_v1_capture_output_region(
        m_display.screencopy(), 0, output.output, piece.x, piece.y, piece.width, piece.height);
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

void WlrRegionCapture::paste(QImage &image, const pigmora::OutputGeometry &output, const pigmora::PixelBox &copied,
                             const WlrShmBuffer &buffer, bool yInverted)
{
    const bool redFirst = isRedFirst(buffer.format());
    // Where a device pixel lies in the buffer is affine in the pixel under every transform, so
    // three pixels give it, and a tick pays no mapping call for each of its pixels.
    const pigmora::PixelPoint origin = pigmora::bufferPixel(output, {0, 0});
    const pigmora::PixelPoint nextColumn = pigmora::bufferPixel(output, {1, 0});
    const pigmora::PixelPoint nextRow = pigmora::bufferPixel(output, {0, 1});
    const QPoint perColumn(nextColumn.x - origin.x, nextColumn.y - origin.y);
    const QPoint perRow(nextRow.x - origin.x, nextRow.y - origin.y);
    for (int j = 0; j < image.height(); ++j) {
        const int deviceRow = m_rows[size_t(j)];
        if (deviceRow < 0)
            continue;
        const QPoint rowStart = QPoint(origin.x - copied.x, origin.y - copied.y) + perRow * deviceRow;
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(j));
        for (int i = 0; i < image.width(); ++i) {
            const int deviceColumn = m_columns[size_t(i)];
            if (deviceColumn < 0)
                continue;
            const QPoint inBuffer = rowStart + perColumn * deviceColumn;
            // A compositor that rounds the copied part otherwise still gives its nearest pixel.
            const int column = std::clamp(inBuffer.x(), 0, buffer.width() - 1);
            int row = std::clamp(inBuffer.y(), 0, buffer.height() - 1);
            if (yInverted)
                row = buffer.height() - 1 - row;
            const uint32_t pixel =
                reinterpret_cast<const uint32_t *>(buffer.data() + size_t(row) * size_t(buffer.stride()))[column];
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
