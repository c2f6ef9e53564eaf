#pragma once

#include "screen/screenaccess.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <vector>

struct xcb_connection_t;

// The pointer and the keyboard of an X11 desktop taken from every other client with an
// active grab on the root window, so a click (its release too) never reaches the window
// below and Escape reaches us wherever the focus was. The pointer shows a picture of ours
// while grabbed; the X server never puts the pointer into a GetImage, so the picture may
// lie anywhere.
class X11PointerGrab : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    X11PointerGrab(xcb_connection_t *connection, uint32_t root);
    ~X11PointerGrab() override;

    // Takes the pointer and the keyboard. A hot-key daemon may still hold the keyboard for
    // the key that started us, so a refused grab is tried again for a while before
    // `ended` hears that sampling cannot go on.
    void begin(PointerTaker::Ended ended);
    void end();
    void setPicture(const QImage &picture, QPoint hotSpot);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    bool tryGrab();
    void finish(const SamplingEnd &end);
    void releaseCursor();
    uint32_t argbFormat();
    std::vector<uint8_t> escapeKeycodes();

    xcb_connection_t *m_connection;
    uint32_t m_root;
    PointerTaker::Ended m_ended;
    QTimer m_retry;
    int m_triesLeft = 0;
    bool m_grabbed = false;
    // A press that picks, told once its button is released.
    std::optional<SamplingEnd> m_click;
    uint8_t m_clickDetail = 0;
    uint32_t m_cursor = 0;
    uint32_t m_argbFormat = 0;
    std::vector<uint8_t> m_escapeKeycodes;
};
