#include "shell/windowmover.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The direction of a window manager move request that ends the move under way.
constexpr std::uint32_t moveResizeCancel = 11;
// The request comes from an ordinary application.
constexpr std::uint32_t sourceApplication = 1;

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};

} // namespace

bool cancelSystemMove(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window->windowHandle())
        return false;
    xcb_connection_t *connection = x11->connection();
    constexpr char name[] = "_NET_WM_MOVERESIZE";
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> moveResize(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    if (!moveResize || moveResize->atom == XCB_ATOM_NONE)
        return false;

    // The window manager knows the window by its client window, not the root that Qt names
    // in its own cancel.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = moveResize->atom;
    message.data.data32[2] = moveResizeCancel;
    message.data.data32[4] = sourceApplication;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    return true;
}
