#pragma once

#include "screen/screenaccess.h"
#include "screen/x11buttonwatch.h"
#include "screen/x11pixelformat.h"
#include "screen/x11pointergrab.h"
#include "screen/x11rootsizewatch.h"

#include <QObject>

#include <vector>

struct xcb_connection_t;

// The X11 desktop read through xcb: the pointer from the root window and one GetImage of
// the root per capture, both in device pixels, exact at any Qt scale factor, each pixel in
// the colour the X server gives it. Pixels outside every RandR monitor come out black.
class X11ScreenAccess : public ScreenAccess, private RegionCapture, private PointerFollower, private PointerTaker
{
public:
    // Null unless the program runs on Qt's xcb platform with a root whose pixels
    // X11PixelFormat reads.
    static std::unique_ptr<ScreenAccess> create();

    RegionCapture *regionCapture() override { return this; }
    PointerFollower *pointerFollower() override { return this; }
    PointerTaker *pointerTaker() override { return this; }
    QString limitation() const override { return {}; }

private:
    QImage capture(const QRect &rect) override;
    // The RandR monitor that shows `pixel`; an empty rectangle in a gap or beyond the root.
    QRect displayAt(QPoint pixel) const override;
    std::optional<PointerReading> readPointer() override;
    PointerReading readingAt(QPointF logicalPosition) override;
    void take(Ended ended, KeyTyped key) override;
    void giveBack() override;
    std::optional<PointerReading> readTakenPointer() override { return readPointer(); }
    // The X server never puts the pointer into a capture, so it needs no room.
    void markSampledArea(const QRect &, int) override { }
    void setPointerPicture(const QImage &picture, QPoint hotSpot) override;

    X11ScreenAccess(xcb_connection_t *connection, unsigned root, X11PixelFormat format);
    void watchScreens();
    void refreshMonitors();

    xcb_connection_t *m_connection;
    unsigned m_root;
    X11PixelFormat m_format;
    QRect m_rootRect;
    std::vector<QRect> m_monitors;
    QObject m_screenWatch;
    X11RootSizeWatch m_rootSizeWatch;
    X11ButtonWatch m_buttons;
    X11PointerGrab m_grab;
};
