#pragma once

#include "screen/screenaccess.h"
#include "screen/wlrdisplay.h"
#include "screen/wlroverlay.h"
#include "screen/wlrregioncapture.h"

#include <QObject>

#include <memory>

// Live sampling on wlroots desktops (sway, Hyprland, river, labwc, Wayfire), whose
// compositors let a client copy regions of an output and cover the desktop with a surface
// of its own. The pointer can be followed only over that cover, so sampling runs from a
// click on the grab button until the next click (pick) or Escape (cancel).
//
// Device pixels here are those of the output under the pointer, counted from that output's
// logical position; on a desktop whose outputs all have scale 1 they are its logical
// coordinates.
//
// When the private connection fails, sampling ends as if cancelled and the connection is
// dropped; the next grab connects afresh.
class WlrScreenAccess : public ScreenAccess
{
public:
    // Null unless the compositor offers what live sampling needs.
    static std::unique_ptr<WlrScreenAccess> create();
    ~WlrScreenAccess() override;

    Kind kind() const override { return Kind::Live; }
    QString limitation() const override { return {}; }
    bool samplesUntilClick() const override { return true; }
    void beginSampling(SamplingEnded ended, SamplingKey key) override;
    void endSampling() override;
    // The picture is a cursor image of our own over the overlay, with the buffer scale of the
    // output the pointer is on, so each of its pixels is one device pixel there (where it
    // reaches onto an output of another scale the compositor scales it). Without one the
    // pointer is a ring just outside the area the last capture read.
    void setPointerPicture(const QImage &picture, QPoint hotSpot) override;

    QPoint pointerPixel() override;
    QPoint pointerPosition() override;
    // The output the pixel lies on, the pointer's first, on its device grid.
    QRect displayAt(QPoint pixel) const override;
    // A null image while there is no connection.
    QImage capture(const QRect &rect) override;

private:
    // The connection and what lives on it, made and dropped together.
    struct Connection
    {
        explicit Connection(std::unique_ptr<WlrDisplay> connected);
        std::unique_ptr<WlrDisplay> display;
        WlrOverlay overlay;
        WlrRegionCapture capture;
    };

    WlrScreenAccess() = default;
    bool useConnection(std::unique_ptr<WlrDisplay> display);
    void dropConnection();
    void endByUser(Qt::MouseButton button);
    // Takes the pointer's latest position, when the overlay knows one; the output it is on.
    std::shared_ptr<const WlrOutput> followPointer();
    // The device pixel of the last position seen, on the grid of `output`.
    QPoint devicePixel(const std::shared_ptr<const WlrOutput> &output) const;

    std::unique_ptr<Connection> m_connection;
    // Delivers what happens on the connection from the event loop, never from within a
    // call on the connection itself.
    QObject m_events;
    SamplingEnded m_ended;
    SamplingKey m_key;
    // The last position seen over the overlay, in logical coordinates, and its output.
    QPointF m_pointer;
    std::shared_ptr<const WlrOutput> m_pointerOutput;
};
