#pragma once

#include <QAbstractNativeEventFilter>
#include <QPoint>

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

// Remembers the root position of the last button press or release the application's X
// connection received, core or XInput 2. Qt hands widgets that position in logical pixels,
// which at a fractional scale factor name more than one device pixel; the X event names one.
class X11ButtonWatch : public QAbstractNativeEventFilter
{
public:
    explicit X11ButtonWatch(xcb_connection_t *connection);
    ~X11ButtonWatch() override;

    std::optional<QPoint> lastButtonPixel() const { return m_lastPixel; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    // XInput's major opcode on this connection; 0 without it.
    uint8_t m_xinputOpcode = 0;
    std::optional<QPoint> m_lastPixel;
};
