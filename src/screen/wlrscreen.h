#pragma once

#include "screen/screenaccess.h"
#include "screen/wlrdisplay.h"
#include "screen/wlroverlay.h"
#include "screen/wlrregioncapture.h"

#include <QObject>

#include <memory>

// Live sampling on wlroots desktops (sway, Hyprland, river, labwc, Wayfire), whose
// compositors let a client copy regions of an output and cover the desktop with a surface
// of its own. The pointer can be followed only over that cover, so it is read only while
// taken.
//
// Device pixels here are those of the output under the pointer, counted from that output's
// logical position; on a desktop whose outputs all have scale 1 they are its logical
// coordinates.
//
// When the private connection fails, or a few captures in a row get no answer, a session
// that took the pointer ends as failed and the connection is dropped; the next take connects
// afresh.
class WlrScreenAccess : public ScreenAccess, private RegionCapture, private PointerTaker
{
public:
    // Null unless the compositor offers what live sampling needs.
    static std::unique_ptr<WlrScreenAccess> create();
    ~WlrScreenAccess() override;

    RegionCapture *regionCapture() override { return this; }
    PointerTaker *pointerTaker() override { return this; }
    QString limitation() const override { return {}; }

    void take(Ended ended, KeyTyped key) override;
    void giveBack() override;
    std::optional<PointerReading> readTakenPointer() override;
    // The compositor draws the pointer into its captures: over the overlay the pointer is a
    // ring around the area, as far outside it as the pointer may move before the next
    // capture is made.
    void markSampledArea(const QRect &area, int speed) override;
    // The picture is a cursor image of our own over the overlay, with the buffer scale of the
    // output the pointer is on, so each of its pixels is one device pixel there (where it
    // reaches onto an output of another scale the compositor scales it).
    void setPointerPicture(const QImage &picture, QPoint hotSpot) override;

    // The output the pixel lies on, the pointer's first, on its device grid.
    QRect displayAt(QPoint pixel) const override;
    // A null image while there is no connection or the compositor did not answer.
    QImage capture(const QRect &rect) override;

private:
    // The connection and what lives on it, made and dropped together.
    struct Connection
    {
        explicit Connection(std::unique_ptr<WlrDisplay> connected);
        std::unique_ptr<WlrDisplay> display;
        WlrOverlay overlay;
        WlrRegionCapture capture;
        int capturesUnanswered = 0;
    };

    WlrScreenAccess() = default;
    bool useConnection(std::unique_ptr<WlrDisplay> display);
    void dropConnection();
    void end(const SamplingEnd &end);
    // Takes the pointer's latest position, when the overlay knows one; the output it is on.
    std::shared_ptr<const WlrOutput> followPointer();
    // The reading of a logical position on `output` (the output that holds it when null).
    PointerReading readingOf(QPointF position, std::shared_ptr<const WlrOutput> output) const;
    // The device pixel of a logical position, on the grid of `output`.
    static QPoint devicePixel(QPointF position, const std::shared_ptr<const WlrOutput> &output);

    std::unique_ptr<Connection> m_connection;
    // Delivers what happens on the connection from the event loop, never from within a
    // call on the connection itself.
    QObject m_events;
    Ended m_ended;
    KeyTyped m_key;
    // The last position seen over the overlay, in logical coordinates, and its output.
    QPointF m_pointer;
    std::shared_ptr<const WlrOutput> m_pointerOutput;
};
