#include "screen/wlrpointerimage.h"

#include "screen/wlrdisplay.h"

#include <QPainter>

#include <wayland-client.h>

#include <algorithm>
#include <climits>

namespace {

int floorMod(int value, int divisor)
{
    return ((value % divisor) + divisor) % divisor;
}

int roundUp(int value, int multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

} // namespace

WlrPointerImage::WlrPointerImage(WlrDisplay &display)
    : m_display(display)
    , m_surface(wl_compositor_create_surface(display.compositor()))
{ }

WlrPointerImage::~WlrPointerImage()
{
    wl_surface_destroy(m_surface);
}

void WlrPointerImage::show(const QImage &picture, QPoint hotSpot, int scale)
{
    if (wl_surface_get_version(m_surface) < WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
        scale = 1;
    scale = std::max(scale, 1);
    if (!m_pending && picture.cacheKey() == m_picture.cacheKey() && hotSpot == m_hotSpot && scale == m_scale)
        return;
    m_picture = picture;
    m_hotSpot = hotSpot;
    m_scale = scale;
    m_pending = !commitPicture();
    wl_display_flush(m_display.display());
}

void WlrPointerImage::pointerEntered(uint32_t serial)
{
    m_enterSerial = serial;
    if (m_pending)
        m_pending = !commitPicture();
    setCursor();
}

bool WlrPointerImage::commitPicture()
{
    const auto hideAndForget = [this] {
        m_surfaceHotSpot.reset();
        setCursor();
        return true;
    };
    if (m_picture.isNull())
        return hideAndForget();
    const auto buffer = std::find_if(m_buffers.begin(), m_buffers.end(),
                                     [](const WlrShmBuffer &candidate) { return !candidate.isBusy(); });
    if (buffer == m_buffers.end())
        return false;
    // The compositor puts the surface's origin whole surface units (of `scale` device pixels)
    // from the pointer's device pixel, so the hot spot must lie on a multiple of the scale,
    // and the buffer's sides must be multiples of it: transparent margins make them so.
    const QPoint margin(floorMod(m_hotSpot.x(), m_scale), floorMod(m_hotSpot.y(), m_scale));
    const int width = roundUp(margin.x() + m_picture.width(), m_scale);
    const int height = roundUp(margin.y() + m_picture.height(), m_scale);
    if (!buffer->ensure(m_display.shm(), WL_SHM_FORMAT_ARGB8888, width, height, width * 4))
        return hideAndForget();
    // Wayland's ARGB8888 is Qt's premultiplied ARGB32 on a little-endian machine.
    QImage canvas(buffer->data(), width, height, buffer->stride(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(margin, m_picture);
    painter.end();

    wl_surface_attach(m_surface, buffer->buffer(), 0, 0);
    if (wl_surface_get_version(m_surface) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
        wl_surface_set_buffer_scale(m_surface, m_scale);
    wl_surface_damage(m_surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(m_surface);
    buffer->setBusy();

    const QPoint hotSpot((m_hotSpot.x() + margin.x()) / m_scale, (m_hotSpot.y() + margin.y()) / m_scale);
    if (m_surfaceHotSpot != hotSpot) {
        m_surfaceHotSpot = hotSpot;
        setCursor();
    }
    return true;
}

void WlrPointerImage::setCursor()
{
    if (!m_enterSerial || !m_display.pointer())
        return;
    if (m_surfaceHotSpot)
        wl_pointer_set_cursor(m_display.pointer(), *m_enterSerial, m_surface, m_surfaceHotSpot->x(),
                              m_surfaceHotSpot->y());
    else
        wl_pointer_set_cursor(m_display.pointer(), *m_enterSerial, nullptr, 0, 0);
}
