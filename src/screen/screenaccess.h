#pragma once

#include <QColor>
#include <QImage>
#include <QKeyCombination>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWindow;

// What the eyedropper reads from the displays. One implementation per desktop platform;
// createScreenAccess() chooses one when the eyedropper is first used.
//
// Device pixels: the pixels of the whole desktop as the display hardware has them, origin
// at the top-left of the desktop, never scaled by a Qt scale factor. pointerPixel() and
// capture() both work in them, so the pointer's pixel is always inside its own capture.
class ScreenAccess
{
public:
    enum class Kind {
        Live, // pointerPixel(), pointerPosition() and capture() work at every tick
        PickOnce, // only pickColor() works: the desktop runs its own one-colour picker
        Unavailable // nothing works; limitation() says why
    };

    using PickHandler = std::function<void(std::optional<QColor>)>;
    // Called with the mouse button the user picked with, or Qt::NoButton when they cancelled
    // (or sampling cannot go on).
    using SamplingEnded = std::function<void(Qt::MouseButton button)>;
    // A key the user pressed while the backend's cover had the keyboard.
    using SamplingKey = std::function<void(QKeyCombination key)>;
    using KindChanged = std::function<void()>;

    virtual ~ScreenAccess() = default;

    virtual Kind kind() const = 0;
    // For the grab button's tooltip when kind() is not Live, a sentence saying what the
    // user cannot do and why; empty when kind() is Live.
    virtual QString limitation() const = 0;
    // Backends that learn what they can do only from a later answer (the portal's) call
    // `changed` each time kind() or limitation() changes.
    virtual void notifyKindChanges(KindChanged changed) { (void)changed; }

    // The pointer's device pixel, read afresh; exact at any scale factor (no rounding
    // through logical coordinates).
    virtual QPoint pointerPixel() { return {}; }
    // The pointer in Qt's global logical coordinates, read afresh (the coordinate readout).
    virtual QPoint pointerPosition() { return {}; }
    // The device pixels of `rect` as an opaque Format_RGB32 image of exactly rect.size(),
    // image pixel (0, 0) being rect.topLeft(). The rectangle is never moved or clipped:
    // every pixel that lies outside all displays (beyond the desktop's edge, or in a gap
    // between monitors of different sizes) is black.
    virtual QImage capture(const QRect &rect)
    {
        QImage black(rect.size(), QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }

    // Live backends that can follow the pointer only while a surface of their own covers the
    // desktop (wlroots): sampling then runs from a click on the grab button until the user
    // clicks anywhere or presses Escape, rather than while the button is held.
    virtual bool samplesUntilClick() const { return false; }
    // Live backends that can take the pointer and the keyboard from every other window, as
    // the one-shot pick of the command line needs: all that samplesUntilClick(), and X11.
    virtual bool canSampleUntilClick() const { return samplesUntilClick(); }
    // canSampleUntilClick(): takes the pointer and the keyboard; `ended` is called when the
    // user clicks or presses Escape (or sampling cannot go on), and `key` for any other key,
    // until endSampling() gives them back.
    virtual void beginSampling(SamplingEnded ended, SamplingKey key)
    {
        (void)ended;
        (void)key;
    }
    virtual void endSampling() { }
    // While sampling until a click: the pointer shows `picture` (device pixels, transparent
    // where it shows nothing) with its hot spot at `hotSpot`; a null picture gives the
    // backend's own pointer back. A compositor that draws the pointer into its frames puts
    // the picture into capture() too, so whatever it shows must lie clear of the captured
    // area around the hot spot.
    virtual void setPointerPicture(const QImage &picture, QPoint hotSpot)
    {
        (void)picture;
        (void)hotSpot;
    }
    // The display that shows the device pixel, in device pixels; empty when unknown or none.
    virtual QRect displayAt(QPoint pixel) const
    {
        (void)pixel;
        return {};
    }

    // PickOnce: asks the desktop for one colour and later calls `done` exactly once, with
    // the colour, or with nothing when the user cancelled or the request failed or timed
    // out. A new pick while one is open ends the open one with nothing first. `parent` is
    // the window the picker belongs to (may be null).
    virtual void pickColor(QWindow *parent, PickHandler done)
    {
        (void)parent;
        done(std::nullopt);
    }
};

// The backend for the platform the program runs on. The environment variable
// PIGMORA_SCREEN_BACKEND ("x11", "wlroots", "qt" or "portal") forces one, for tests and for
// desktops that are detected wrongly.
std::unique_ptr<ScreenAccess> createScreenAccess();
