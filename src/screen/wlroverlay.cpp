#include "screen/wlroverlay.h"

#include <wayland/wlr-layer-shell-unstable-v1-client.h>

#include <QPainter>

#include <wayland-client.h>

#include <algorithm>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

// The ring around the area the eyedropper reads: two rings, dark outside and light inside,
// so it shows on any background, each one logical pixel wide.
constexpr QRgb RingOuter = 0xff000000;
constexpr QRgb RingInner = 0xffffffff;

// Linux's code of the left button; the next codes are the right, the middle and the extra
// buttons, in Qt's order of its button flags.
constexpr uint32_t LinuxLeftButton = 0x110;
constexpr uint32_t QtButtonCount = 27;

Qt::MouseButton qtButton(uint32_t code)
{
    if (code < LinuxLeftButton || code - LinuxLeftButton >= QtButtonCount)
        return Qt::ExtraButton24;
    return Qt::MouseButton(1u << (code - LinuxLeftButton));
}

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

WlrOverlay::WlrOverlay(WlrDisplay &display, QObject *parent)
    : QObject(parent)
    , m_display(display)
    , m_pointerImage(display)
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
    // While the pointer is still ours, so the compositor takes the change.
    m_picture = QImage();
    m_sampledArea = QRect();
    showPointerImage();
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
    surface.buffer.release();
}

void WlrOverlay::setSampledArea(const QRect &area, int gap)
{
    m_sampledArea = area;
    m_ringGap = gap;
    showPointerImage();
}

void WlrOverlay::setPointerPicture(const QImage &picture, QPoint hotSpot)
{
    m_picture = picture;
    m_pictureHotSpot = hotSpot;
    showPointerImage();
}

void WlrOverlay::showPointerImage()
{
    if (!m_picture.isNull()) {
        m_pointerImage.show(m_picture, m_pictureHotSpot, m_pointerScale);
        return;
    }
    if (m_sampledArea.isEmpty()) {
        m_pointerImage.show({}, {}, m_pointerScale);
        return;
    }
    if (m_ringArea != m_sampledArea || m_ringDrawnGap != m_ringGap || m_ringScale != m_pointerScale) {
        const int scale = m_pointerScale;
        const int margin = m_ringGap + 2 * scale;
        m_ring = QImage(m_sampledArea.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&m_ring);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(m_ring.rect(), QColor::fromRgba(RingOuter));
        painter.fillRect(m_ring.rect().adjusted(scale, scale, -scale, -scale), QColor::fromRgba(RingInner));
        painter.fillRect(m_ring.rect().adjusted(2 * scale, 2 * scale, -2 * scale, -2 * scale), Qt::transparent);
        m_ringArea = m_sampledArea;
        m_ringDrawnGap = m_ringGap;
        m_ringScale = scale;
        m_ringHotSpot = QPoint(margin, margin) - m_sampledArea.topLeft();
    }
    m_pointerImage.show(m_ring, m_ringHotSpot, m_pointerScale);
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
    WlrShmBuffer &buffer = surface.buffer;
    const bool resized = buffer.width() != int(width) || buffer.height() != int(height) || !buffer.data();
    // Fresh shared memory is zero, which is fully transparent in ARGB.
    if (resized && buffer.ensure(m_display.shm(), WL_SHM_FORMAT_ARGB8888, int(width), int(height), int(width) * 4)) {
        wl_surface_attach(surface.surface, buffer.buffer(), 0, 0);
        wl_surface_damage(surface.surface, 0, 0, int(width), int(height));
    }
    wl_surface_commit(surface.surface);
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
    m_pointerLocal = QPointF(x, y);
    if (const auto output = pointerOutput())
        m_pointerScale = output->scale;
    showPointerImage();
    m_pointerImage.pointerEntered(serial);
}

void WlrOverlay::pointerLeft(wl_surface *)
{
    m_pointerOutputName.reset();
}

void WlrOverlay::pointerMoved(double x, double y)
{
    m_pointerLocal = QPointF(x, y);
}

void WlrOverlay::buttonPressed(uint32_t code)
{
    // Where the press happened, not where the pointer is when the event loop gets to it.
    const auto position = pointerPosition();
    if (!position)
        return;
    const Qt::MouseButton button = qtButton(code);
    QMetaObject::invokeMethod(
        this, [this, button, at = *position] { Q_EMIT clicked(button, at); }, Qt::QueuedConnection);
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
