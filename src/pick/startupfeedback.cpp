#include "pick/startupfeedback.h"

#include "screen/xcbreply.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstring>

namespace {

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    const auto reply = xcbReply(xcb_intern_atom_reply, connection,
                                xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A value of the startup notification protocol: blanks, quotes and backslashes escaped.
QByteArray quoted(const QByteArray &value)
{
    QByteArray escaped;
    for (const char c : value) {
        if (c == ' ' || c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

void endStartupFeedback(const QByteArray &startupId)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (startupId.isEmpty() || !x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t begin = atomNamed(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atomNamed(connection, "_NET_STARTUP_INFO");
    // The messages name a window of the sender's; an unmapped one of our own does.
    const xcb_window_t sender = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, sender, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);

    // The message goes in pieces of 20 bytes, the first typed BEGIN, and ends with a nul.
    const QByteArray message = "remove: ID=" + quoted(startupId) + '\0';
    constexpr int piece = 20;
    for (int offset = 0; offset < message.size(); offset += piece) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = offset == 0 ? begin : more;
        std::copy_n(message.constData() + offset, std::min<qsizetype>(piece, message.size() - offset),
                    event.data.data8);
        xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&event));
    }
    xcb_destroy_window(connection, sender);
    xcb_flush(connection);
}
