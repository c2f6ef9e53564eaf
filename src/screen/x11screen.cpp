#include "screen/x11screen.h"

#include "screen/logicalpixels.h"
#include "screen/screenlog.h"
#include "screen/xcbreply.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

const xcb_screen_t *screenNumbered(xcb_connection_t *connection, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; it.rem; --number, xcb_screen_next(&it))
        if (number == 0)
            return it.data;
    return nullptr;
}

const xcb_visualtype_t *rootVisual(const xcb_screen_t *screen)
{
    for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth))
        for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
             xcb_visualtype_next(&visual))
            if (visual.data->visual_id == screen->root_visual)
                return visual.data;
    return nullptr;
}

// The scanline pad of 32-bit pixels at the root's depth, or 0 when the server stores them
// otherwise.
int scanlinePadOf32BitPixels(xcb_connection_t *connection, int depth)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format))
        if (format.data->depth == depth)
            return format.data->bits_per_pixel == 32 ? format.data->scanline_pad : 0;
    return 0;
}

} // namespace

std::unique_ptr<ScreenAccess> X11ScreenAccess::create()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        qCDebug(lcScreen) << "X11: Qt has no X connection";
        return nullptr;
    }
    xcb_connection_t *connection = x11->connection();
    char *host = nullptr;
    int displayNumber = 0;
    int screenNumber = 0;
    if (!xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber))
        screenNumber = 0;
    std::free(host);
    const xcb_screen_t *screen = screenNumbered(connection, screenNumber);
    if (!screen) {
        qCDebug(lcScreen) << "X11: the server has no screen" << screenNumber;
        return nullptr;
    }
    // Pixels are copied as 0x00RRGGBB words in host order; anything else (depth 30, a
    // colour map, a big-endian server) takes the plain Qt route instead.
    const xcb_visualtype_t *visual = rootVisual(screen);
    const int pad = scanlinePadOf32BitPixels(connection, screen->root_depth);
    const bool plainTrueColor = visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xFF0000u
        && visual->green_mask == 0xFF00u && visual->blue_mask == 0xFFu
        && (screen->root_depth == 24 || screen->root_depth == 32) && pad != 0
        && xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST && Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    if (!plainTrueColor) {
        qCDebug(lcScreen) << "X11: the root window's pixels are not 32-bit little-endian 0x00RRGGBB words; depth"
                          << screen->root_depth;
        return nullptr;
    }
    return std::unique_ptr<ScreenAccess>(new X11ScreenAccess(connection, screen->root, pad));
}

X11ScreenAccess::X11ScreenAccess(xcb_connection_t *connection, unsigned root, int scanlinePad)
    : m_connection(connection)
    , m_root(root)
    , m_scanlinePad(scanlinePad)
    , m_grab(connection, root)
{
    watchScreens();
    refreshMonitors();
}

void X11ScreenAccess::watchScreens()
{
    const auto follow = [this](QScreen *screen) {
        QObject::connect(screen, &QScreen::geometryChanged, &m_screenWatch, [this] { refreshMonitors(); });
    };
    for (QScreen *screen : QGuiApplication::screens())
        follow(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &m_screenWatch, [this, follow](QScreen *screen) {
        follow(screen);
        refreshMonitors();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &m_screenWatch, [this] { refreshMonitors(); });
}

// Monitors are asked for once and again only when Qt reports a change, since the request
// costs a round trip of about the price of the capture itself.
void X11ScreenAccess::refreshMonitors()
{
    m_monitors.clear();
    m_rootRect = {};
    const auto root = xcbReply(xcb_get_geometry_reply, m_connection, xcb_get_geometry(m_connection, m_root));
    if (!root)
        return;
    m_rootRect = QRect(0, 0, root->width, root->height);

    // A request of a missing extension would close the connection; an old RandR without
    // monitors merely answers with an error.
    const xcb_query_extension_reply_t *randr = xcb_get_extension_data(m_connection, &xcb_randr_id);
    const auto reply = randr && randr->present
        ? xcbReply(xcb_randr_get_monitors_reply, m_connection, xcb_randr_get_monitors(m_connection, m_root, 1))
        : nullptr;
    if (reply) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it))
            m_monitors.emplace_back(it.data->x, it.data->y, it.data->width, it.data->height);
    }
    // Without RandR monitors the whole root is one display.
    if (m_monitors.empty())
        m_monitors.push_back(m_rootRect);
}

std::optional<PointerReading> X11ScreenAccess::readPointer()
{
    const auto reply = xcbReply(xcb_query_pointer_reply, m_connection, xcb_query_pointer(m_connection, m_root));
    if (!reply || !reply->same_screen)
        return std::nullopt;
    return readingOfDevicePixel(QPoint(reply->root_x, reply->root_y));
}

PointerReading X11ScreenAccess::readingAt(QPointF logicalPosition) const
{
    return readingOfLogicalPosition(logicalPosition);
}

QImage X11ScreenAccess::capture(const QRect &rect)
{
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    // GetImage fails for any part outside the root, so ask only for what lies inside.
    const QRect inside = rect & m_rootRect;
    if (inside.isEmpty())
        return image;
    const auto reply =
        xcbReply(xcb_get_image_reply, m_connection,
                 xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<int16_t>(inside.x()),
                               static_cast<int16_t>(inside.y()), static_cast<uint16_t>(inside.width()),
                               static_cast<uint16_t>(inside.height()), ~0u));
    if (!reply)
        return image;
    const int stride = (inside.width() * 32 + m_scanlinePad - 1) / m_scanlinePad * m_scanlinePad / 8;
    if (xcb_get_image_data_length(reply.get()) < stride * inside.height())
        return image;
    const uint8_t *data = xcb_get_image_data(reply.get());

    // The root also holds pixels where no monitor shows (gaps between monitors of
    // different sizes): copy only what a monitor shows.
    for (const QRect &monitor : m_monitors) {
        const QRect shown = inside & monitor;
        for (int y = shown.top(); y <= shown.bottom(); ++y) {
            const auto *from =
                reinterpret_cast<const uint32_t *>(data + (y - inside.y()) * stride) + (shown.x() - inside.x());
            auto *to = reinterpret_cast<uint32_t *>(image.scanLine(y - rect.y())) + (shown.x() - rect.x());
            for (int x = 0; x < shown.width(); ++x)
                to[x] = from[x] | 0xFF000000u;
        }
    }
    return image;
}

void X11ScreenAccess::take(Ended ended, KeyTyped)
{
    m_grab.begin(std::move(ended));
}

void X11ScreenAccess::giveBack()
{
    m_grab.end();
}

void X11ScreenAccess::setPointerPicture(const QImage &picture, QPoint hotSpot)
{
    m_grab.setPicture(picture, hotSpot);
}

QRect X11ScreenAccess::displayAt(QPoint pixel) const
{
    for (const QRect &monitor : m_monitors) {
        if (monitor.contains(pixel))
            return monitor;
    }
    return {};
}
