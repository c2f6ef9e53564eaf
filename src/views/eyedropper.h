#pragma once

#include "screen/screenaccess.h"
#include "views/magnifier.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QObject>

#include <memory>
#include <optional>

class QTimer;

// One tick of live sampling: the pointer read once, and everything read around it.
struct EyedropperSample
{
    PointerReading pointer;
    // The pointer's position less the origin, for the coordinate readout.
    QPoint readout;
    QColor colour;
    QImage captured;
    QImage magnified;
    // The captured area relative to the pointer's pixel, and the display under the pointer
    // (device pixels; empty when unknown).
    QRect sampledArea;
    QRect display;
    // How far the pointer moved in the last ticks, in device pixels: what marks around the
    // area must keep clear of (see markGap()).
    int speed = 0;
};

// How a sampling session ended.
struct EyedropperResult
{
    enum class Outcome { Picked, Cancelled, Failed };
    Outcome outcome = Outcome::Cancelled;
    // The colour picked; for a cancel or a failure, the colour from before the session.
    QColor colour;
    // Failed: why, as the user reads it.
    QString message;
    // Cancelled because live sampling cannot run on this desktop after all: the desktop's
    // own picker is the way left to pick.
    bool desktopPickerInstead = false;
};

// The eyedropper: sampling sessions on the screen backend of the desktop the program runs
// on, built when first needed (on some desktops that means talking to another process).
//
// A session samples every 40 ms on the user-interface thread (a tick that falls due during
// a long one is delivered once afterwards) and ends with a result:
// - WhileHeld: while a mouse button is held on the window's grab button, under the
//   eyedropper pointer; the release picks the pixel it happened on. Where the desktop's
//   picture comes only on demand (a screen cast), it is asked for at the start and given up
//   at the end; the release waits up to a second for the first frame. Escape cancels.
// - UntilClick: the pointer is taken from every window; a click with any button picks the
//   pixel clicked, Escape cancels.
// - Pick: as UntilClick, but only the left button picks; any other cancels.
// The desktop's own one-colour picker, where there is no live sampling, is asked once.
class Eyedropper : public QObject
{
    Q_OBJECT

public:
    enum class Session { WhileHeld, UntilClick, Pick };
    // What a press on the window's grab button does on this desktop.
    enum class GrabStyle { WhileHeld, UntilClick, DesktopPicker, Unavailable };

    explicit Eyedropper(QObject *parent = nullptr);
    // With a backend of the caller's.
    Eyedropper(std::unique_ptr<ScreenAccess> screen, QObject *parent = nullptr);
    ~Eyedropper() override;

    ScreenAccess &screen();
    GrabStyle grabStyle();
    // Whether a Pick session can run here.
    bool canTakePointer();

    // The magnifier's picture: its size in pixels, the zoom index and the marker. A change
    // shows from the next tick.
    void setMagnifierSize(QSize size) { m_magnifierSize = size; }
    void setZoomIndex(int zoomIndex) { m_zoomIndex = zoomIndex; }
    void setMarker(pigmora::Crosshair marker) { m_marker = marker; }
    pigmora::Crosshair marker() const { return m_marker; }
    // The pointer shown during a WhileHeld session.
    void setHoldCursor(const QCursor &cursor) { m_holdCursor = cursor; }

    // The coordinate readout counts from the origin.
    void setOriginAtPointer();
    void resetOrigin() { m_origin = {}; }

    bool isSampling() const;
    // A running session whose desktop picture has not come yet.
    bool isAwaitingFrames() const;
    // Starts a session unless one runs; `before` is the colour a cancel gives back, and
    // `dialogParent` the window a desktop's consent dialog belongs to.
    void start(Session session, QColor before, QWindow *dialogParent = nullptr);
    // The release of a button during a WhileHeld session, at its global position.
    void release(QPointF globalPosition);
    // Ends a running session as cancelled.
    void cancel();
    // With the pointer taken, the pointer shows `picture` (see PointerTaker).
    void setPointerPicture(const QImage &picture, QPoint hotSpot);
    // Asks the desktop's own picker for one colour; desktopPickEnded() follows.
    void pickFromDesktop(QWindow *parent);

Q_SIGNALS:
    void started();
    void sampled(const EyedropperSample &sample);
    void finished(const EyedropperResult &result);
    // A key pressed while the pointer and the keyboard are taken.
    void keyPressed(QKeyCombination key);
    // The colour the desktop's picker picked, or nothing when it was cancelled or failed.
    void desktopPickEnded(std::optional<QColor> colour);
    // The backend was built, or learnt later what it can do.
    void capabilitiesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tick();
    // Reads the area around `pointer` and emits it as a sample; false when it could not be
    // read. A `marked` area has the taken pointer's marks around it.
    bool sampleAt(const PointerReading &pointer, bool marked);
    std::optional<PointerReading> readPointer();
    void takenPointerEnded(const SamplingEnd &end);
    void framesLost(const OnDemandFrames::Loss &loss);
    void pickNewestFrame();
    void finish(EyedropperResult::Outcome outcome, const QString &message = {}, bool desktopPickerInstead = false);

    std::unique_ptr<ScreenAccess> m_screen;
    QTimer *m_timer;
    std::optional<Session> m_session;
    // The desktop's picture asked for this session, if it comes only on demand.
    OnDemandFrames *m_frames = nullptr;
    bool m_releasing = false;
    QColor m_before;
    QColor m_last;
    std::optional<PointerReading> m_lastPointer;
    // What the last `sampled` of this session showed.
    std::optional<EyedropperSample> m_shown;
    int m_lastSpeed = 0;
    QSize m_magnifierSize{166, 130};
    int m_zoomIndex = 4;
    pigmora::Crosshair m_marker = pigmora::Crosshair::None;
    QPoint m_origin;
    QCursor m_holdCursor;
};
