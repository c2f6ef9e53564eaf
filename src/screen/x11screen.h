#pragma once

#include "screen/screenaccess.h"
#include "screen/x11pixelformat.h"
#include "screen/x11pointergrab.h"
#include "screen/x11rootsizewatch.h"

#include <QObject>

#include <vector>

struct xcb_connection_t;

// The X11 desktop read through xcb: the pointer from the root window and one GetImage of
// the root per capture, both in device pixels, exact at any Qt scale factor, each pixel in
// the colour the X server gives it. Pixels outside every RandR monitor come out black.
class X11ScreenAccess : public ScreenAccess
{
public:
    // Null unless the program runs on Qt's xcb platform with a root whose pixels
    // X11PixelFormat reads.
    static std::unique_ptr<ScreenAccess> create();

    Kind kind() const override { return Kind::Live; }
    QString limitation() const override { return {}; }
    QPoint pointerPixel() override;
    QPoint pointerPosition() override;
    QImage capture(const QRect &rect) override;

    // The window samples while its button is held; the pick takes the pointer until a click.
    bool canSampleUntilClick() const override { return true; }
    void beginSampling(SamplingEnded ended, SamplingKey key) override;
    void endSampling() override;
    void setPointerPicture(const QImage &picture, QPoint hotSpot) override;
    // The RandR monitor that shows `pixel`; an empty rectangle in a gap or beyond the root.
    QRect displayAt(QPoint pixel) const override;

private:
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
    X11PointerGrab m_grab;
};
