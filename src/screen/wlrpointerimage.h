#pragma once

#include "screen/wlrshmbuffer.h"

#include <QImage>
#include <QPoint>

#include <array>
#include <cstdint>
#include <optional>

class WlrDisplay;
struct wl_surface;

// The pointer's image while it is over the overlay: a surface of our own that the compositor
// moves with the pointer, so a new image costs one commit and no round trip, and moving the
// pointer costs us nothing. Two buffers, so one can be drawn while the compositor still
// reads the other.
class WlrPointerImage
{
public:
    explicit WlrPointerImage(WlrDisplay &display);
    WlrPointerImage(const WlrPointerImage &) = delete;
    WlrPointerImage &operator=(const WlrPointerImage &) = delete;
    ~WlrPointerImage();

    // Shows `picture`, drawn in the device pixels of an output at `scale`, with `hotSpot`
    // (in the same pixels) on the pointer's device pixel: the surface's buffer scale is the
    // output's, so each picture pixel is one device pixel there. A null picture hides the
    // pointer. Sends nothing when that is what is shown already.
    void show(const QImage &picture, QPoint hotSpot, int scale);
    // The pointer entered one of the overlay's surfaces: it takes this image there.
    void pointerEntered(uint32_t serial);

private:
    // Draws the wanted picture into a buffer the compositor does not hold and commits it;
    // false when it holds both.
    bool commitPicture();
    void setCursor();

    WlrDisplay &m_display;
    wl_surface *m_surface = nullptr;
    std::array<WlrShmBuffer, 2> m_buffers;
    std::optional<uint32_t> m_enterSerial;
    QImage m_picture;
    QPoint m_hotSpot;
    int m_scale = 1;
    // The wanted picture is not on the surface yet.
    bool m_pending = false;
    // The hot spot in surface coordinates, as last given to the compositor.
    std::optional<QPoint> m_surfaceHotSpot;
};
