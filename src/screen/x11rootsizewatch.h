#pragma once

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>

// Calls back whenever the X server announces a new size of the root window (RandR's
// ScreenChangeNotify, which Qt's xcb connection already asks for). Qt passes such a change on
// through no QScreen signal while the monitors stay as they were, as after `xrandr --fb`.
class X11RootSizeWatch : public QAbstractNativeEventFilter
{
public:
    // Watches the events that reach the application's X connection, `connection`.
    X11RootSizeWatch(xcb_connection_t *connection, xcb_window_t root, std::function<void()> changed);
    ~X11RootSizeWatch() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    xcb_window_t m_root;
    // The event's code on this connection; 0 without RandR, when no such event comes.
    uint8_t m_screenChangeEvent = 0;
    std::function<void()> m_changed;
};
