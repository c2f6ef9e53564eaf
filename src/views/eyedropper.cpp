#include "views/eyedropper.h"

#include "views/magnifierimage.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int samplingIntervalMs = 40;
// How long a release waits for the first frame of a desktop picture that comes on demand.
constexpr int firstFrameWaitMs = 1000;

bool sameView(const EyedropperSample &a, const EyedropperSample &b)
{
    return a.pointer == b.pointer && a.readout == b.readout && a.colour == b.colour && a.display == b.display
        && a.magnified == b.magnified;
}

QString unreadable()
{
    return QStringLiteral("точку под указателем прочитать не удалось");
}

} // namespace

Eyedropper::Eyedropper(QObject *parent) : Eyedropper(nullptr, parent) { }

Eyedropper::Eyedropper(std::unique_ptr<ScreenAccess> screen, QObject *parent)
    : QObject(parent)
    , m_screen(std::move(screen))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("Eyedropper"));
    m_timer->setObjectName(QStringLiteral("abfColorPicker1"));
    m_timer->setInterval(samplingIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &Eyedropper::tick);
    if (m_screen)
        m_screen->notifyChanges([this] { Q_EMIT capabilitiesChanged(); });
}

Eyedropper::~Eyedropper()
{
    if (m_frames)
        m_frames->stopFrames();
    if (m_session == Session::WhileHeld)
        QGuiApplication::restoreOverrideCursor();
    else if (m_session && m_screen->pointerTaker())
        m_screen->pointerTaker()->giveBack();
}

ScreenAccess &Eyedropper::screen()
{
    if (!m_screen) {
        m_screen = createScreenAccess();
        m_screen->notifyChanges([this] { Q_EMIT capabilitiesChanged(); });
        Q_EMIT capabilitiesChanged();
    }
    return *m_screen;
}

// The window samples while its button is held wherever the pointer can be followed without
// taking it; where it can only be followed while taken, from one click to the next.
Eyedropper::GrabStyle Eyedropper::grabStyle()
{
    ScreenAccess &access = screen();
    if (access.regionCapture() && access.pointerFollower())
        return GrabStyle::WhileHeld;
    if (access.regionCapture() && access.pointerTaker())
        return GrabStyle::UntilClick;
    if (access.desktopPicker())
        return GrabStyle::DesktopPicker;
    return GrabStyle::Unavailable;
}

bool Eyedropper::canTakePointer()
{
    return screen().regionCapture() && screen().pointerTaker();
}

bool Eyedropper::isSampling() const
{
    return m_session.has_value();
}

bool Eyedropper::isAwaitingFrames() const
{
    return m_frames && !m_lastPointer;
}

// Where the pointer cannot be read now (taken only while sampling), the last reading counts.
void Eyedropper::setOriginAtPointer()
{
    std::optional<PointerReading> pointer;
    if (m_session)
        pointer = readPointer();
    else if (PointerFollower *follower = screen().pointerFollower())
        pointer = follower->readPointer();
    if (!pointer)
        pointer = m_lastPointer;
    if (pointer)
        m_origin = pointer->position;
}

void Eyedropper::start(Session session, QColor before, QWindow *dialogParent)
{
    if (m_session)
        return;
    const bool taking = session != Session::WhileHeld;
    if (!screen().regionCapture() || (taking ? !screen().pointerTaker() : !screen().pointerFollower()))
        return;
    m_session = session;
    m_before = before;
    m_last = before;
    m_lastPointer.reset();
    m_shown.reset();
    m_lastSpeed = 0;
    m_releasing = false;
    m_frames = taking ? nullptr : m_screen->onDemandFrames();
    Q_EMIT started();
    if (m_frames)
        m_frames->startFrames(dialogParent, [this](const OnDemandFrames::Loss &loss) { framesLost(loss); });
    if (taking) {
        m_screen->pointerTaker()->take([this](const SamplingEnd &end) { takenPointerEnded(end); },
                                       [this](QKeyCombination key) { Q_EMIT keyPressed(key); });
    } else {
        QGuiApplication::setOverrideCursor(m_holdCursor);
        qApp->installEventFilter(this);
    }
    m_timer->start();
    // The pick's lens shows at once.
    if (session == Session::Pick)
        tick();
}

std::optional<PointerReading> Eyedropper::readPointer()
{
    if (m_session == Session::WhileHeld)
        return m_screen->pointerFollower()->readPointer();
    return m_screen->pointerTaker()->readTakenPointer();
}

void Eyedropper::tick()
{
    if (!m_session)
        return;
    // The buttons came up where the grab button did not see it (a popup took the mouse):
    // what was sampled last stays.
    if (m_session == Session::WhileHeld && QGuiApplication::mouseButtons() == Qt::NoButton) {
        finish(EyedropperResult::Outcome::Picked);
        return;
    }
    if (const auto pointer = readPointer())
        sampleAt(*pointer, true);
}

bool Eyedropper::sampleAt(const PointerReading &pointer, bool marked)
{
    const pigmora::CaptureGeometry geometry =
        pigmora::captureGeometry(m_magnifierSize.width(), m_magnifierSize.height(), m_magnifierSize.width(),
                                 m_magnifierSize.height(), m_zoomIndex);
    EyedropperSample sample;
    sample.pointer = pointer;
    sample.readout = pointer.position - m_origin;
    sample.sampledArea = QRect(-geometry.pointerX, -geometry.pointerY, geometry.width, geometry.height);
    int moved = 0;
    if (m_lastPointer) {
        const QPoint step = pointer.pixel - m_lastPointer->pixel;
        moved = std::max(std::abs(step.x()), std::abs(step.y()));
    }
    // The marks keep clear of the next capture even when the pointer speeds up.
    sample.speed = std::max(moved, m_lastSpeed);
    m_lastPointer = pointer;
    m_lastSpeed = moved;

    if (marked && m_session != Session::WhileHeld)
        m_screen->pointerTaker()->markSampledArea(sample.sampledArea, sample.speed);
    RegionCapture &capture = *m_screen->regionCapture();
    sample.captured = capture.capture(sample.sampledArea.translated(pointer.pixel));
    if (!sample.captured.valid(geometry.pointerX, geometry.pointerY))
        return false;
    sample.display = capture.displayAt(pointer.pixel);
    sample.colour = QColor::fromRgb(sample.captured.pixel(geometry.pointerX, geometry.pointerY));
    sample.magnified = magnifiedImage(sample.captured, m_magnifierSize, geometry, m_marker, m_zoomIndex);
    m_last = sample.colour;
    // The window repaints for each sample, and on a screen cast every repaint is a frame the
    // desktop must render and send: a tick that read nothing new shows nothing new.
    if (m_shown && sameView(*m_shown, sample))
        return true;
    m_shown = sample;
    Q_EMIT sampled(sample);
    return true;
}

// A release before the first tick picks nothing: only the press's undo point remains.
void Eyedropper::release(QPointF globalPosition)
{
    if (m_session != Session::WhileHeld || m_releasing)
        return;
    if (m_frames) {
        m_releasing = true;
        m_timer->stop();
        m_frames->whenFrame(firstFrameWaitMs, [this] { pickNewestFrame(); });
        return;
    }
    if (!m_lastPointer) {
        finish(EyedropperResult::Outcome::Picked);
        return;
    }
    if (sampleAt(m_screen->pointerFollower()->readingAt(globalPosition), false))
        finish(EyedropperResult::Outcome::Picked);
    else
        finish(EyedropperResult::Outcome::Failed, unreadable());
}

// The pointer's pixel in the newest frame; with no frame the colour stays as it was.
void Eyedropper::pickNewestFrame()
{
    if (!m_session)
        return;
    if (const auto pointer = readPointer())
        sampleAt(*pointer, false);
    finish(EyedropperResult::Outcome::Picked);
}

void Eyedropper::framesLost(const OnDemandFrames::Loss &loss)
{
    if (!m_session)
        return;
    switch (loss.reason) {
    case OnDemandFrames::Loss::Reason::Unsupported: finish(EyedropperResult::Outcome::Cancelled, {}, true); return;
    case OnDemandFrames::Loss::Reason::Refused: finish(EyedropperResult::Outcome::Cancelled); return;
    case OnDemandFrames::Loss::Reason::Failed: finish(EyedropperResult::Outcome::Failed, loss.message); return;
    }
}

void Eyedropper::takenPointerEnded(const SamplingEnd &end)
{
    if (!m_session)
        return;
    switch (end.reason) {
    case SamplingEnd::Reason::Clicked:
        if (m_session == Session::Pick && end.button != Qt::LeftButton) {
            finish(EyedropperResult::Outcome::Cancelled);
            return;
        }
        // Read before the pointer is given back, while nothing else can be on the pixel; the
        // pointer shows nothing meanwhile, wherever it went after the click.
        m_screen->pointerTaker()->setPointerPicture({}, {});
        m_screen->pointerTaker()->markSampledArea({}, 0);
        if (sampleAt(end.at, false))
            finish(EyedropperResult::Outcome::Picked);
        else
            finish(EyedropperResult::Outcome::Failed, unreadable());
        return;
    case SamplingEnd::Reason::Cancelled: finish(EyedropperResult::Outcome::Cancelled); return;
    case SamplingEnd::Reason::Failed: finish(EyedropperResult::Outcome::Failed, end.message); return;
    }
}

bool Eyedropper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        cancel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void Eyedropper::cancel()
{
    if (m_session)
        finish(EyedropperResult::Outcome::Cancelled);
}

void Eyedropper::finish(EyedropperResult::Outcome outcome, const QString &message, bool desktopPickerInstead)
{
    const Session session = *m_session;
    m_session.reset();
    m_timer->stop();
    if (m_frames) {
        m_frames->stopFrames();
        m_frames = nullptr;
    }
    if (session == Session::WhileHeld) {
        QGuiApplication::restoreOverrideCursor();
        qApp->removeEventFilter(this);
    } else {
        m_screen->pointerTaker()->giveBack();
    }
    const bool picked = outcome == EyedropperResult::Outcome::Picked;
    Q_EMIT finished({outcome, picked ? m_last : m_before, message, desktopPickerInstead});
}

void Eyedropper::setPointerPicture(const QImage &picture, QPoint hotSpot)
{
    if (m_session && m_session != Session::WhileHeld)
        m_screen->pointerTaker()->setPointerPicture(picture, hotSpot);
}

// A press while a pick is open starts it afresh, so a picker that never shows cannot leave
// the button dead.
void Eyedropper::pickFromDesktop(QWindow *parent)
{
    DesktopPicker *const picker = screen().desktopPicker();
    if (!picker)
        return;
    QPointer<Eyedropper> self(this);
    picker->pickColor(parent, [self](std::optional<QColor> picked) {
        if (self)
            Q_EMIT self->desktopPickEnded(picked);
    });
}
