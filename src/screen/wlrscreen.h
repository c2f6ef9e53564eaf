#pragma once

#include "screen/screenaccess.h"
#include "screen/wlrdisplay.h"
#include "screen/wlroverlay.h"
#include "screen/wlrregioncapture.h"

#include <memory>

// Live sampling on wlroots desktops (sway, Hyprland, river, labwc, Wayfire), whose
// compositors let a client copy regions of an output and cover the desktop with a surface
// of its own. The pointer can be followed only over that cover, so sampling runs from a
// click on the grab button until the next click (pick) or Escape (cancel).
//
// Device pixels here are those of the output under the pointer, counted from that output's
// logical position; on a desktop whose outputs all have scale 1 they are its logical
// coordinates.
class WlrScreenAccess : public ScreenAccess
{
public:
    // Null unless the compositor offers what live sampling needs.
    static std::unique_ptr<WlrScreenAccess> create();
    ~WlrScreenAccess() override;

    Kind kind() const override { return Kind::Live; }
    QString limitation() const override { return {}; }
    bool samplesUntilClick() const override { return true; }
    void beginSampling(SamplingEnded ended) override;
    void endSampling() override;

    QPoint pointerPixel() override;
    QPoint pointerPosition() override;
    QImage capture(const QRect &rect) override;

private:
    explicit WlrScreenAccess(std::unique_ptr<WlrDisplay> display);
    // Takes the pointer's latest position, when the overlay knows one; the output it is on.
    const WlrOutput *followPointer();

    std::unique_ptr<WlrDisplay> m_display;
    WlrOverlay m_overlay;
    WlrRegionCapture m_capture;
    SamplingEnded m_ended;
    // The last position seen over the overlay, in logical coordinates, and its output.
    QPointF m_pointer;
    const WlrOutput *m_pointerOutput = nullptr;
};
