#include "screen/wlroverlay.h"

#include <wayland/wlr-layer-shell-unstable-v1-client.h>

#include <wayland-client.h>

#include <algorithm>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

// Two rings, dark outside and light inside, so the frame shows on any background.
constexpr uint32_t FrameOuter = 0xff000000;
constexpr uint32_t FrameInner = 0xffffffff;
constexpr int FrameWidth = 2;

} // namespace

const zwlr_layer_surface_v1_listener WlrOverlay::layerSurfaceListener = {
    [](void *data, zwlr_layer_surface_v1 *, uint32_t serial, uint32_t width, uint32_t height) {
        auto *surface = static_cast<Surface *>(data);
        surface->overlay->configure(*surface, serial, width, height);
    },
    [](void *data, zwlr_layer_surface_v1 *) {
        auto *surface = static_cast<Surface *>(data);
        QMetaObject::invokeMethod(surface->overlay, &WlrOverlay::cancelled, Qt::QueuedConnection);
    },
};

WlrOverlay::WlrOverlay(WlrDisplay &display, QObject *parent) : QObject(parent), m_display(display)
{
    m_display.setInputHandler(this);
}

WlrOverlay::~WlrOverlay()
{
    hide();
    m_display.setInputHandler(nullptr);
}

void WlrOverlay::show()
{
    if (isShown())
        return;
    for (const auto &output : m_display.outputs()) {
        auto surface = std::make_unique<Surface>();
        surface->output = output.get();
        surface->origin = output->logical.topLeft();
        surface->overlay = this;
        surface->surface = wl_compositor_create_surface(m_display.compositor());
        surface->layerSurface = zwlr_layer_shell_v1_get_layer_surface(
            m_display.layerShell(), surface->surface, output->output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "pigmora");
        zwlr_layer_surface_v1_set_anchor(surface->layerSurface,
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM
                                             | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_exclusive_zone(surface->layerSurface, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(surface->layerSurface,
                                                         ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
        zwlr_layer_surface_v1_add_listener(surface->layerSurface, &layerSurfaceListener, surface.get());
        wl_surface_commit(surface->surface);
        m_surfaces.push_back(std::move(surface));
    }
    // The first round trip brings the sizes, on which the surfaces get their buffers; the
    // second makes sure the compositor shows them before the pointer moves on.
    m_display.roundtrip();
    m_display.roundtrip();
}

void WlrOverlay::hide()
{
    for (const auto &surface : m_surfaces)
        destroySurface(*surface);
    m_surfaces.clear();
    m_pointerOutput = nullptr;
    wl_display_flush(m_display.display());
}

void WlrOverlay::drawFrame(const QRect &area)
{
    const QRect bounds = area.adjusted(-FrameWidth, -FrameWidth, FrameWidth, FrameWidth);
    for (const auto &surface : m_surfaces) {
        const QRect local = bounds.translated(-surface->origin);
        if (!surface->frame.isEmpty())
            paintFrame(*surface, surface->frame, false);
        surface->frame = QRect(QPoint(), QSize(surface->buffer.width(), surface->buffer.height())).intersects(local)
            ? local
            : QRect();
        if (!surface->frame.isEmpty())
            paintFrame(*surface, surface->frame, true);
    }
    wl_display_flush(m_display.display());
}

// A commit just before a capture can make the compositor hold the capture back to its next
// frame, so the frame is cleared only where it would show in the capture.
void WlrOverlay::clearFrameFrom(const QRect &area)
{
    for (const auto &surface : m_surfaces) {
        const QRect overlap = surface->frame & area.translated(-surface->origin);
        const QRect inside = surface->frame.adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
        if (!overlap.isEmpty() && !inside.contains(overlap)) {
            paintFrame(*surface, surface->frame, false);
            surface->frame = QRect();
        }
    }
    wl_display_flush(m_display.display());
}

void WlrOverlay::paintFrame(Surface &surface, const QRect &bounds, bool visible)
{
    const QRect canvas(0, 0, surface.buffer.width(), surface.buffer.height());
    const QRect painted = bounds & canvas;
    if (painted.isEmpty() || !surface.buffer.data())
        return;
    for (int y = painted.top(); y <= painted.bottom(); ++y) {
        auto *row = reinterpret_cast<uint32_t *>(surface.buffer.data() + size_t(y) * size_t(surface.buffer.stride()));
        for (int x = painted.left(); x <= painted.right(); ++x) {
            const int ring = std::min({x - bounds.left(), bounds.right() - x, y - bounds.top(), bounds.bottom() - y});
            row[x] = !visible || ring >= FrameWidth ? 0 : ring == 0 ? FrameOuter : FrameInner;
        }
    }
    wl_surface_attach(surface.surface, surface.buffer.buffer(), 0, 0);
    wl_surface_damage(surface.surface, painted.x(), painted.y(), painted.width(), painted.height());
    wl_surface_commit(surface.surface);
}

std::optional<QPointF> WlrOverlay::pointerPosition() const
{
    if (!m_pointerOutput)
        return std::nullopt;
    return QPointF(m_pointerOrigin) + m_pointerLocal;
}

void WlrOverlay::configure(Surface &surface, uint32_t serial, uint32_t width, uint32_t height)
{
    zwlr_layer_surface_v1_ack_configure(surface.layerSurface, serial);
    const int stride = int(width) * 4;
    // Fresh shared memory is zero, which is fully transparent in ARGB.
    if (surface.buffer.ensure(m_display.shm(), WL_SHM_FORMAT_ARGB8888, int(width), int(height), stride)) {
        wl_surface_attach(surface.surface, surface.buffer.buffer(), 0, 0);
        wl_surface_damage(surface.surface, 0, 0, int(width), int(height));
    }
    wl_surface_commit(surface.surface);
    wl_display_flush(m_display.display());
}

void WlrOverlay::destroySurface(Surface &surface)
{
    zwlr_layer_surface_v1_destroy(surface.layerSurface);
    wl_surface_destroy(surface.surface);
    surface.buffer.release();
}

void WlrOverlay::pointerEntered(wl_surface *surface, uint32_t serial, double x, double y)
{
    m_pointerOutput = nullptr;
    for (const auto &own : m_surfaces) {
        if (own->surface == surface) {
            m_pointerOutput = own->output;
            m_pointerOrigin = own->origin;
        }
    }
    if (!m_pointerOutput)
        return;
    wl_pointer_set_cursor(m_display.pointer(), serial, nullptr, 0, 0);
    m_pointerLocal = QPointF(x, y);
}

void WlrOverlay::pointerLeft(wl_surface *)
{
    m_pointerOutput = nullptr;
}

void WlrOverlay::pointerMoved(double x, double y)
{
    m_pointerLocal = QPointF(x, y);
}

void WlrOverlay::buttonPressed(uint32_t)
{
    if (m_pointerOutput)
        QMetaObject::invokeMethod(this, &WlrOverlay::clicked, Qt::QueuedConnection);
}

void WlrOverlay::keyPressed(uint32_t keysym)
{
    if (keysym == XKB_KEY_Escape && isShown())
        QMetaObject::invokeMethod(this, &WlrOverlay::cancelled, Qt::QueuedConnection);
}
