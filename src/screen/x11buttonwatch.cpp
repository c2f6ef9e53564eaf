#include "screen/x11buttonwatch.h"

#include <QCoreApplication>

#include <xcb/xinput.h>

#include <cmath>

namespace {

int wholePixel(xcb_input_fp1616_t fixed)
{
    return static_cast<int>(std::floor(fixed / 65536.0));
}

} // namespace

X11ButtonWatch::X11ButtonWatch(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *xinput = xcb_get_extension_data(connection, &xcb_input_id);
    if (xinput && xinput->present)
        m_xinputOpcode = xinput->major_opcode;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ButtonWatch::~X11ButtonWatch()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11ButtonWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7F) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto *button = static_cast<const xcb_button_press_event_t *>(message);
        m_lastPixel = QPoint(button->root_x, button->root_y);
        break;
    }
    case XCB_GE_GENERIC: {
        const auto *generic = static_cast<const xcb_ge_generic_event_t *>(message);
        if (m_xinputOpcode == 0 || generic->extension != m_xinputOpcode
            || (generic->event_type != XCB_INPUT_BUTTON_PRESS && generic->event_type != XCB_INPUT_BUTTON_RELEASE))
            break;
        const auto *button = static_cast<const xcb_input_button_press_event_t *>(message);
        m_lastPixel = QPoint(wholePixel(button->root_x), wholePixel(button->root_y));
        break;
    }
    default: break;
    }
    // Qt handles the event as ever.
    return false;
}
