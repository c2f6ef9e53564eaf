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

// Device pixels: the pixels of the whole desktop as the display hardware has them, origin at
// the top-left of the desktop, never scaled by a Qt scale factor. A pointer reading and a
// capture both work in them, so the pointer's pixel is always inside its own capture.

// One read of the pointer: its device pixel and its position in Qt's global logical
// coordinates (the coordinate readout), taken together.
struct PointerReading
{
    QPoint pixel;
    QPoint position;

    friend bool operator==(const PointerReading &a, const PointerReading &b)
    {
        return a.pixel == b.pixel && a.position == b.position;
    }
};

// How a session that took the pointer ended.
struct SamplingEnd
{
    enum class Reason {
        Clicked, // a button was pressed at `at`
        Cancelled, // Escape, or the program let go
        Failed // sampling cannot go on; `message` says why
    };
    Reason reason = Reason::Cancelled;
    Qt::MouseButton button = Qt::NoButton;
    PointerReading at;
    QString message;
};

// Copies regions of the desktop.
class RegionCapture
{
public:
    // The device pixels of `rect` as an opaque Format_RGB32 image of exactly rect.size(),
    // image pixel (0, 0) being rect.topLeft(). The rectangle is never moved or clipped:
    // every pixel that lies outside all displays is black. A null image when the desktop
    // cannot be read now.
    virtual QImage capture(const QRect &rect) = 0;
    // The display that shows the device pixel, in device pixels; empty when unknown or none.
    virtual QRect displayAt(QPoint pixel) const = 0;

protected:
    ~RegionCapture() = default;
};

// Reads the pointer wherever it is, without taking it from other windows.
class PointerFollower
{
public:
    virtual std::optional<PointerReading> readPointer() = 0;
    // The device pixel and position of a position Qt reported in a mouse event.
    virtual PointerReading readingAt(QPointF logicalPosition) = 0;

protected:
    ~PointerFollower() = default;
};

// Takes the pointer and the keyboard from every other window until the user clicks or
// presses Escape: no other window sees that click. While taken the pointer can be read
// anywhere and shows a picture of the caller's.
class PointerTaker
{
public:
    using Ended = std::function<void(const SamplingEnd &end)>;
    // A key other than Escape, which the program's windows do not receive meanwhile.
    using KeyTyped = std::function<void(QKeyCombination key)>;

    // `ended` is called once, later, unless giveBack() comes first.
    virtual void take(Ended ended, KeyTyped key) = 0;
    virtual void giveBack() = 0;
    // While taken: the last position seen, read once.
    virtual std::optional<PointerReading> readTakenPointer() = 0;
    // While taken the pointer marks the area a capture around it reads: `area` is that area
    // in device pixels relative to the pointer's pixel, and `speed` how far the pointer
    // moved in device pixels during the last tick, so the marks keep clear of what the next
    // capture reads. With a `picture` (device pixels, transparent where it shows nothing,
    // `hotSpot` on the pointer's pixel) the pointer shows it instead; it must then keep
    // clear of the area itself.
    virtual void markSampledArea(const QRect &area, int speed) = 0;
    virtual void setPointerPicture(const QImage &picture, QPoint hotSpot) = 0;

protected:
    ~PointerTaker() = default;
};

// The desktop's own picker of one colour.
class DesktopPicker
{
public:
    using Picked = std::function<void(std::optional<QColor>)>;
    // Later calls `done` exactly once, with the colour, or with nothing when the user
    // cancelled or the request failed or timed out. A new pick while one is open ends the
    // open one with nothing first. `parent` is the window the picker belongs to (may be null).
    virtual void pickColor(QWindow *parent, Picked done) = 0;
    // From pickColor() until the desktop has answered it (its picker shows, or the pick
    // ended), each change announced through ScreenAccess::notifyChanges().
    virtual bool isAsking() const = 0;

protected:
    ~DesktopPicker() = default;
};

// A picture of the desktop that exists only while a sampling session asks for it: a screen
// cast the desktop shares on request, perhaps after asking the user. Until its first frame
// the region capture and the pointer give nothing.
class OnDemandFrames
{
public:
    // How frames that were asked for ended before stopFrames().
    struct Loss
    {
        enum class Reason {
            Unsupported, // nothing was shown: the desktop's own picker can take over at once
            Refused, // the user or the desktop said no; later sessions cannot ask again
            Failed // the frames stopped; `message` says why
        };
        Reason reason = Reason::Failed;
        QString message;
    };
    using Lost = std::function<void(const Loss &loss)>;

    // `lost` is called at most once, later, unless stopFrames() comes first. `dialogParent`
    // is the window a consent dialog belongs to (may be null).
    virtual void startFrames(QWindow *dialogParent, Lost lost) = 0;
    virtual void stopFrames() = 0;
    // Calls `done` once: at once when a frame is there or none is coming yet (the desktop
    // has not granted them), else when the first one comes or after `timeoutMs`, whichever
    // is first. Never after stopFrames().
    virtual void whenFrame(int timeoutMs, std::function<void()> done) = 0;

protected:
    ~OnDemandFrames() = default;
};

// What the program can do with the screen of the desktop it runs on: each backend offers
// some of the capabilities above. createScreenAccess() chooses one when the eyedropper is
// first used.
class ScreenAccess
{
public:
    virtual ~ScreenAccess() = default;

    virtual RegionCapture *regionCapture() { return nullptr; }
    virtual PointerFollower *pointerFollower() { return nullptr; }
    virtual PointerTaker *pointerTaker() { return nullptr; }
    virtual DesktopPicker *desktopPicker() { return nullptr; }
    // Where the capture and the pointer work only between startFrames() and stopFrames().
    virtual OnDemandFrames *onDemandFrames() { return nullptr; }

    // For the grab button's tooltip, a sentence saying what the user cannot do and why;
    // empty where the screen is read live.
    virtual QString limitation() const = 0;
    // Backends that learn what they can do only from a later answer (the portal's) call
    // `changed` each time their capabilities or limitation() change.
    virtual void notifyChanges(std::function<void()> changed) { (void)changed; }
};

// The backend for the desktop the program runs on. The environment variable
// PIGMORA_SCREEN_BACKEND ("x11", "wlroots", "qt", "portal" or "screencast") forces one, for tests and for
// desktops that are detected wrongly.
std::unique_ptr<ScreenAccess> createScreenAccess();
