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

// The Qt key of the keys the window has shortcuts on (letters, digits, function keys);
// nothing for the rest.
std::optional<Qt::Key> qtKey(uint32_t keysym)
{
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F35)
        return Qt::Key(Qt::Key_F1 + int(keysym - XKB_KEY_F1));
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z)
        return Qt::Key(Qt::Key_A + int(keysym - XKB_KEY_a));
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z)
        return Qt::Key(Qt::Key_A + int(keysym - XKB_KEY_A));
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9)
        return Qt::Key(Qt::Key_0 + int(keysym - XKB_KEY_0));
    return std::nullopt;
}

void paintFrame(WlrShmBuffer &buffer, const QRect &bounds, bool visible)
{
    const QRect painted = bounds & QRect(0, 0, buffer.width(), buffer.height());
    if (painted.isEmpty() || !buffer.data())
        return;
    for (int y = painted.top(); y <= painted.bottom(); ++y) {
        auto *row = reinterpret_cast<uint32_t *>(buffer.data() + size_t(y) * size_t(buffer.stride()));
        for (int x = painted.left(); x <= painted.right(); ++x) {
            const int ring = std::min({x - bounds.left(), bounds.right() - x, y - bounds.top(), bounds.bottom() - y});
            row[x] = !visible || ring >= FrameWidth ? 0 : ring == 0 ? FrameOuter : FrameInner;
        }
    }
}

} // namespace

const zwlr_layer_surface_v1_listener WlrOverlay::layerSurfaceListener = {
    [](void *data, zwlr_layer_surface_v1 *, uint32_t serial, uint32_t width, uint32_t height) {
        auto *surface = static_cast<Surface *>(data);
        surface->overlay->configure(*surface, serial, width, height);
    },
    [](void *data, zwlr_layer_surface_v1 *) {
        auto *surface = static_cast<Surface *>(data);
        surface->overlay->closeSurface(*surface);
    },
};

WlrOverlay::WlrOverlay(WlrDisplay &display, QObject *parent) : QObject(parent), m_display(display)
{
    m_display.setInputHandler(this);
    connect(&m_display, &WlrDisplay::outputAdded, this, [this](uint32_t name) {
        if (const auto output = m_display.output(name); output && m_shown)
            addSurface(*output);
    });
    connect(&m_display, &WlrDisplay::outputRemoved, this, &WlrOverlay::removeSurface);
}

WlrOverlay::~WlrOverlay()
{
    hide();
    m_display.setInputHandler(nullptr);
}

void WlrOverlay::show()
{
    if (m_shown)
        return;
    m_shown = true;
    for (const auto &output : WlrOutputs(m_display.outputs()))
        addSurface(*output);
    // The first round trip brings the sizes, on which the surfaces get their buffers; the
    // second makes sure the compositor shows them before the pointer moves on. A failure
    // is the connection's, which reports it.
    if (m_display.roundtrip())
        m_display.roundtrip();
}

void WlrOverlay::hide()
{
    for (const auto &surface : m_surfaces)
        destroySurface(*surface);
    m_surfaces.clear();
    m_shown = false;
    m_pointerOutputName.reset();
    wl_display_flush(m_display.display());
}

void WlrOverlay::addSurface(const WlrOutput &output)
{
    auto surface = std::make_unique<Surface>();
    surface->outputName = output.registryName;
    surface->overlay = this;
    surface->surface = wl_compositor_create_surface(m_display.compositor());
    surface->layerSurface = zwlr_layer_shell_v1_get_layer_surface(
        m_display.layerShell(), surface->surface, output.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "pigmora");
    zwlr_layer_surface_v1_set_anchor(surface->layerSurface,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM
                                         | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_exclusive_zone(surface->layerSurface, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(surface->layerSurface,
                                                     ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    zwlr_layer_surface_v1_add_listener(surface->layerSurface, &layerSurfaceListener, surface.get());
    wl_surface_commit(surface->surface);
    wl_display_flush(m_display.display());
    m_surfaces.push_back(std::move(surface));
}

void WlrOverlay::removeSurface(uint32_t outputName)
{
    const auto found = std::find_if(m_surfaces.begin(), m_surfaces.end(),
                                    [outputName](const auto &surface) { return surface->outputName == outputName; });
    if (found == m_surfaces.end())
        return;
    destroySurface(**found);
    m_surfaces.erase(found);
    if (m_pointerOutputName == outputName)
        m_pointerOutputName.reset();
}

// The compositor closes a surface whose output goes; sampling goes on over the others.
void WlrOverlay::closeSurface(Surface &surface)
{
    removeSurface(surface.outputName);
    if (m_surfaces.empty() && m_shown)
        QMetaObject::invokeMethod(this, &WlrOverlay::cancelled, Qt::QueuedConnection);
}

void WlrOverlay::destroySurface(Surface &surface)
{
    zwlr_layer_surface_v1_destroy(surface.layerSurface);
    wl_surface_destroy(surface.surface);
    for (WlrShmBuffer &buffer : surface.buffers)
        buffer.release();
}

QPoint WlrOverlay::originOf(const Surface &surface) const
{
    const auto output = m_display.output(surface.outputName);
    return output ? output->logical.topLeft() : QPoint();
}

void WlrOverlay::drawFrame(const QRect &area)
{
    const QRect bounds = area.adjusted(-FrameWidth, -FrameWidth, FrameWidth, FrameWidth);
    for (const auto &surface : m_surfaces) {
        const QRect local = bounds.translated(-originOf(*surface));
        const QRect canvas(0, 0, surface->buffers[0].width(), surface->buffers[0].height());
        surface->frame = canvas.intersects(local) ? local : QRect();
        if (surface->frame != surface->shownFrame)
            commitFrame(*surface);
    }
    wl_display_flush(m_display.display());
}

// A commit just before a capture can make the compositor hold the capture back to its next
// frame, so the frame is cleared only where it would show in the capture.
void WlrOverlay::clearFrameFrom(const QRect &area)
{
    for (const auto &surface : m_surfaces) {
        const QRect overlap = surface->shownFrame & area.translated(-originOf(*surface));
        const QRect inside = surface->shownFrame.adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
        if (!overlap.isEmpty() && !inside.contains(overlap)) {
            surface->frame = QRect();
            commitFrame(*surface);
        }
    }
    wl_display_flush(m_display.display());
}

void WlrOverlay::commitFrame(Surface &surface)
{
    for (size_t i = 0; i < surface.buffers.size(); ++i) {
        WlrShmBuffer &buffer = surface.buffers[i];
        if (buffer.isBusy() || !buffer.data())
            continue;
        paintFrame(buffer, surface.drawnFrame[i], false);
        paintFrame(buffer, surface.frame, true);
        surface.drawnFrame[i] = surface.frame;
        const QRect damage = (surface.shownFrame | surface.frame) & QRect(0, 0, buffer.width(), buffer.height());
        wl_surface_attach(surface.surface, buffer.buffer(), 0, 0);
        wl_surface_damage(surface.surface, damage.x(), damage.y(), damage.width(), damage.height());
        wl_surface_commit(surface.surface);
        buffer.setBusy();
        surface.shownFrame = surface.frame;
        return;
    }
    // Both buffers are still the compositor's: the next tick draws the frame.
}

std::optional<QPointF> WlrOverlay::pointerPosition() const
{
    const auto output = pointerOutput();
    if (!output)
        return std::nullopt;
    return QPointF(output->logical.topLeft()) + m_pointerLocal;
}

std::shared_ptr<const WlrOutput> WlrOverlay::pointerOutput() const
{
    return m_pointerOutputName ? m_display.output(*m_pointerOutputName) : nullptr;
}

void WlrOverlay::configure(Surface &surface, uint32_t serial, uint32_t width, uint32_t height)
{
    zwlr_layer_surface_v1_ack_configure(surface.layerSurface, serial);
    const bool sane = width > 0 && height > 0 && width <= uint32_t(WlrShmBuffer::MaxSide)
        && height <= uint32_t(WlrShmBuffer::MaxSide);
    bool resized = false;
    for (size_t i = 0; sane && i < surface.buffers.size(); ++i) {
        WlrShmBuffer &buffer = surface.buffers[i];
        if (buffer.width() == int(width) && buffer.height() == int(height) && buffer.data())
            continue;
        // Fresh shared memory is zero, which is fully transparent in ARGB.
        buffer.ensure(m_display.shm(), WL_SHM_FORMAT_ARGB8888, int(width), int(height), int(width) * 4);
        surface.drawnFrame[i] = QRect();
        resized = true;
    }
    if (resized) {
        surface.shownFrame = QRect(0, 0, int(width), int(height));
        commitFrame(surface);
    } else {
        wl_surface_commit(surface.surface);
    }
    wl_display_flush(m_display.display());
}

void WlrOverlay::pointerEntered(wl_surface *surface, uint32_t serial, double x, double y)
{
    m_pointerOutputName.reset();
    for (const auto &own : m_surfaces) {
        if (own->surface == surface)
            m_pointerOutputName = own->outputName;
    }
    if (!m_pointerOutputName)
        return;
    wl_pointer_set_cursor(m_display.pointer(), serial, nullptr, 0, 0);
    m_pointerLocal = QPointF(x, y);
}

void WlrOverlay::pointerLeft(wl_surface *)
{
    m_pointerOutputName.reset();
}

void WlrOverlay::pointerMoved(double x, double y)
{
    m_pointerLocal = QPointF(x, y);
}

void WlrOverlay::buttonPressed(uint32_t)
{
    if (m_pointerOutputName)
        QMetaObject::invokeMethod(this, &WlrOverlay::clicked, Qt::QueuedConnection);
}

void WlrOverlay::keyPressed(uint32_t keysym, Qt::KeyboardModifiers modifiers)
{
    if (!m_shown)
        return;
    if (keysym == XKB_KEY_Escape) {
        QMetaObject::invokeMethod(this, &WlrOverlay::cancelled, Qt::QueuedConnection);
    } else if (const auto key = qtKey(keysym)) {
        const QKeyCombination combination(modifiers, *key);
        QMetaObject::invokeMethod(
            this, [this, combination] { Q_EMIT keyTyped(combination); }, Qt::QueuedConnection);
    }
}
