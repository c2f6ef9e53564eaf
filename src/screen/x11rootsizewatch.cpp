#include "screen/x11rootsizewatch.h"

#include <QCoreApplication>

#include <xcb/randr.h>

#include <utility>

X11RootSizeWatch::X11RootSizeWatch(xcb_connection_t *connection, xcb_window_t root, std::function<void()> changed)
    : m_root(root)
    , m_changed(std::move(changed))
{
    const xcb_query_extension_reply_t *randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (randr && randr->present)
        m_screenChangeEvent = randr->first_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11RootSizeWatch::~X11RootSizeWatch()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11RootSizeWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (m_screenChangeEvent == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7F) == m_screenChangeEvent
        && static_cast<const xcb_randr_screen_change_notify_event_t *>(message)->root == m_root)
        m_changed();
    // Qt follows the change too.
    return false;
}
