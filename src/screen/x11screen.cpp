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
    std::optional<X11PixelFormat> format = X11PixelFormat::ofRoot(connection, screen);
    if (!format)
        return nullptr;
    return std::unique_ptr<ScreenAccess>(new X11ScreenAccess(connection, screen->root, std::move(*format)));
}

X11ScreenAccess::X11ScreenAccess(xcb_connection_t *connection, unsigned root, X11PixelFormat format)
    : m_connection(connection)
    , m_root(root)
    , m_format(std::move(format))
    , m_rootSizeWatch(connection, root, [this] { refreshMonitors(); })
    , m_buttons(connection)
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

// The root and the monitors are asked for once and again only when the server or Qt reports
// a change, since the requests cost a round trip of about the price of the capture itself.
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

// Qt's position of an event, in logical pixels, names more than one device pixel at a
// fractional scale factor: the X event's own root position says which, else the pointer's, as
// long as it is still on that logical pixel.
PointerReading X11ScreenAccess::readingAt(QPointF logicalPosition)
{
    const PointerReading computed = readingOfLogicalPosition(logicalPosition);
    if (const auto pixel = m_buttons.lastButtonPixel()) {
        if (const PointerReading event = readingOfDevicePixel(*pixel); event.position == computed.position)
            return event;
    }
    if (const auto pointer = readPointer(); pointer && pointer->position == computed.position)
        return *pointer;
    return computed;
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
    const int stride = m_format.bytesPerLine(inside.width());
    if (xcb_get_image_data_length(reply.get()) < stride * inside.height())
        return image;
    const uint8_t *data = xcb_get_image_data(reply.get());

    // The root also holds pixels where no monitor shows (gaps between monitors of
    // different sizes): copy only what a monitor shows.
    for (const QRect &monitor : m_monitors) {
        const QRect shown = inside & monitor;
        for (int y = shown.top(); y <= shown.bottom(); ++y) {
            const uint8_t *from =
                data + (y - inside.y()) * stride + (shown.x() - inside.x()) * m_format.bytesPerPixel();
            auto *to = reinterpret_cast<uint32_t *>(image.scanLine(y - rect.y())) + (shown.x() - rect.x());
            m_format.convert(from, to, shown.width());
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
