#include "screen/castscreen.h"

#include "screen/casttoken.h"
#include "screen/pipewirecast.h"
#include "screen/pipewirelibrary.h"
#include "screen/portalnames.h"
#include "screen/screencastsession.h"
#include "screen/screenlog.h"

#include <QTimer>

#include <cmath>

namespace {

// Restore tokens came with version 4.
constexpr uint firstVersionWithTokens = 4;

QString noCastWithPointer()
{
    return QStringLiteral("портал рабочего стола не даёт показа экрана с указателем");
}

// Deletes a QObject once control is back in the event loop: the object may be the one
// whose callback got us here.
template <typename T>
void dropLater(QPointer<T> &object)
{
    if (object)
        object->deleteLater();
    object = nullptr;
}

} // namespace

CastScreenAccess::CastScreenAccess()
    : m_probe(PortalTimeouts{}.versionQueryMs)
    , m_picker(PortalTimeouts{}, &m_probe)
    , m_portalWatch(portal::service, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForOwnerChange)
{
    QObject::connect(&m_probe, &PortalProbe::answered, &m_context,
                     [this](const PortalOffer &offer) { takeOffer(offer); });
    // A portal that went away (a crash, a restart while its dialog is open) answers nothing
    // more about the session it held. One that merely starts, activated by a call, had none.
    QObject::connect(&m_portalWatch, &QDBusServiceWatcher::serviceOwnerChanged, &m_context,
                     [this](const QString &, const QString &oldOwner, const QString &) {
                         if (!oldOwner.isEmpty() && (m_state == State::Asking || m_state == State::Casting))
                             fail(QStringLiteral("портал рабочего стола перезапустился; нажмите ещё раз"));
                     });
}

CastScreenAccess::~CastScreenAccess() = default;

RegionCapture *CastScreenAccess::regionCapture()
{
    return m_state == State::PickOnly ? nullptr : this;
}

PointerFollower *CastScreenAccess::pointerFollower()
{
    return m_state == State::PickOnly ? nullptr : this;
}

OnDemandFrames *CastScreenAccess::onDemandFrames()
{
    return m_state == State::PickOnly ? nullptr : this;
}

QString CastScreenAccess::limitation() const
{
    if (m_state != State::PickOnly)
        return {};
    if (m_picker.isKnownMissing())
        return m_picker.limitation();
    // The desktop's picker opens at the press and takes a click of its own: a hold and
    // release, as with live sampling, picks nothing there.
    return QStringLiteral("Захват цвета (пипетка): %1, поэтому точка выбирается средствами рабочего стола: "
                          "нажмите кнопку, затем щёлкните по нужной точке; увеличение здесь недоступно")
        .arg(m_pickOnlyReason);
}

void CastScreenAccess::notifyChanges(std::function<void()> changed)
{
    m_changed = changed;
    m_picker.notifyChanges(std::move(changed));
}

void CastScreenAccess::enter(State next)
{
    qCDebug(lcScreen) << "cast: state" << int(m_state) << "->" << int(next) << "; wanted" << m_wanted;
    const State previous = m_state;
    m_state = next;
    if (next != State::Casting && m_frames) {
        QObject::disconnect(m_frames, nullptr, &m_context, nullptr);
        dropLater(m_frames);
    }
    if (next != State::Asking && next != State::Casting)
        dropLater(m_session);

    switch (next) {
    case State::Probing:
    case State::Casting: return;
    case State::Idle:
        if (m_consentForgotten) {
            pickOnly(QStringLiteral("рабочий стол не запоминает разрешение на показ экрана"));
            return;
        }
        if (m_wanted && previous == State::Probing)
            beginCast();
        return;
    case State::Asking: return;
    case State::PickOnly:
        if (m_changed)
            m_changed();
        return;
    }
}

// The picker may ask the probe again later; only the first answer decides the cast.
void CastScreenAccess::takeOffer(const PortalOffer &offer)
{
    if (m_state != State::Probing)
        return;
    if (offer.screenCastVersion >= firstVersionWithTokens && (offer.cursorModes & portal::cursorAsMetadata)) {
        enter(State::Idle);
        return;
    }
    pickOnly(noCastWithPointer());
    lose(Loss::Reason::Unsupported);
}

void CastScreenAccess::pickOnly(const QString &why)
{
    qCDebug(lcScreen) << "cast: only the desktop's picker from now on:" << why;
    m_pickOnlyReason = why;
    enter(State::PickOnly);
}

void CastScreenAccess::startFrames(QWindow *dialogParent, Lost lost)
{
    m_wanted = true;
    m_dialogParent = dialogParent;
    m_lost = std::move(lost);
    switch (m_state) {
    case State::Idle: beginCast(); return;
    // A press while the dialog of an earlier one is open waits for the user's answer to it.
    case State::Probing:
    case State::Asking:
    case State::Casting: return;
    case State::PickOnly: loseLater(Loss::Reason::Unsupported); return;
    }
}

// The session that wants the frames is still starting: it hears of the loss from the event loop.
void CastScreenAccess::loseLater(Loss::Reason reason)
{
    QMetaObject::invokeMethod(
        &m_context, [this, reason] { lose(reason); }, Qt::QueuedConnection);
}

// Without PipeWire no cast can be received: the user is not asked to share the screen for
// nothing.
void CastScreenAccess::beginCast()
{
    if (!pipeWireLibrary()) {
        pickOnly(QStringLiteral("библиотека PipeWire не установлена"));
        loseLater(Loss::Reason::Unsupported);
        return;
    }
    ask(loadCastToken());
}

void CastScreenAccess::stopFrames()
{
    m_wanted = false;
    m_lost = nullptr;
    m_frameWaiter = nullptr;
    if (m_state == State::Casting)
        enter(State::Idle);
}

void CastScreenAccess::ask(const QString &token)
{
    enter(State::Asking);
    m_session = new ScreenCastSession(
        token, portal::parentWindowId(m_dialogParent), [this](const CastGrant &grant) { granted(grant); },
        [this, token](ScreenCastSession::Refusal refusal, const QString &message) {
            switch (refusal) {
            case ScreenCastSession::Refusal::Declined:
                pickOnly(QStringLiteral("показ экрана отклонён"));
                lose(Loss::Reason::Refused);
                return;
            case ScreenCastSession::Refusal::TokenRefused:
                // A remembered consent the desktop will not take counts as none: ask the user.
                qCDebug(lcScreen) << "cast: the desktop refused the restore token";
                storeCastToken({});
                dropLater(m_session);
                ask({});
                return;
            case ScreenCastSession::Refusal::Failed: fail(message); return;
            }
        },
        &m_context);
}

void CastScreenAccess::granted(const CastGrant &grant)
{
    m_consentForgotten = grant.restoreToken.isEmpty();
    if (!m_consentForgotten)
        storeCastToken(grant.restoreToken);
    qCDebug(lcScreen) << "cast: granted" << grant.streams.size() << "monitors; restore token" << !m_consentForgotten
                      << "; still wanted" << m_wanted;
    if (!m_wanted) {
        enter(State::Idle);
        return;
    }
    QString error;
    std::unique_ptr<PipeWireCast> frames =
        PipeWireCast::connect(grant.pipeWire.fileDescriptor(), grant.streams, &error);
    if (!frames) {
        fail(error);
        return;
    }
    m_frames = frames.release();
    m_frames->setParent(&m_context);
    m_pointerMonitor = 0;
    enter(State::Casting);
    QObject::connect(m_frames, &PipeWireCast::frameArrived, &m_context, [this] { frameArrived(); });
    QObject::connect(m_frames, &PipeWireCast::failed, &m_context, [this](const QString &message) { fail(message); });
    QObject::connect(m_frames, &PipeWireCast::cursorMissing, &m_context, [this] {
        pickOnly(QStringLiteral("рабочий стол не сообщает положение указателя в показе экрана"));
        lose(Loss::Reason::Refused);
    });
}

void CastScreenAccess::fail(const QString &message)
{
    qCDebug(lcScreen) << "cast: failed:" << message;
    enter(State::Idle);
    lose(Loss::Reason::Failed, message);
}

void CastScreenAccess::lose(Loss::Reason reason, const QString &message)
{
    m_frameWaiter = nullptr;
    if (!m_lost)
        return;
    const Lost lost = std::move(m_lost);
    m_lost = nullptr;
    lost({reason, message});
}

// No frame is coming before the desktop granted the cast; once it has, the wait is for a
// frame of the monitor the pointer is on.
void CastScreenAccess::whenFrame(int timeoutMs, std::function<void()> done)
{
    const std::optional<CastPointer> pointer = m_frames ? m_frames->pointer() : std::nullopt;
    if (!m_frames || (pointer && m_frames->hasFrame(pointer->monitor))) {
        done();
        return;
    }
    m_frameWaiter = std::move(done);
    const int wait = ++m_frameWaits;
    QTimer::singleShot(timeoutMs, &m_context, [this, wait] {
        if (wait != m_frameWaits || !m_frameWaiter)
            return;
        const std::function<void()> waiter = std::move(m_frameWaiter);
        m_frameWaiter = nullptr;
        waiter();
    });
}

void CastScreenAccess::frameArrived()
{
    if (!m_frameWaiter || !m_frames)
        return;
    const std::optional<CastPointer> pointer = m_frames->pointer();
    if (!pointer || !m_frames->hasFrame(pointer->monitor))
        return;
    const std::function<void()> waiter = std::move(m_frameWaiter);
    m_frameWaiter = nullptr;
    waiter();
}

QRect CastScreenAccess::monitorArea(int monitor) const
{
    return QRect(m_frames->place(monitor).position, m_frames->frameSize(monitor));
}

// Only the pointer's monitor is read: another monitor's device grid may cover the same
// pixels at another scale.
QImage CastScreenAccess::capture(const QRect &rect)
{
    if (!m_frames)
        return {};
    return m_frames->capture(m_pointerMonitor, rect.translated(-m_frames->place(m_pointerMonitor).position));
}

QRect CastScreenAccess::displayAt(QPoint pixel) const
{
    if (!m_frames)
        return {};
    const QRect area = monitorArea(m_pointerMonitor);
    return area.contains(pixel) ? area : QRect();
}

// The cast's pixels are the only coordinates there are: a Wayland client cannot learn
// where its own window is. A pointer on a monitor without a frame yet reads as none, so
// nothing unread is ever shown or picked.
std::optional<PointerReading> CastScreenAccess::readPointer()
{
    if (!m_frames)
        return std::nullopt;
    const std::optional<CastPointer> pointer = m_frames->pointer();
    if (!pointer || !m_frames->hasFrame(pointer->monitor))
        return std::nullopt;
    m_pointerMonitor = pointer->monitor;
    const CastStream place = m_frames->place(pointer->monitor);
    const QSize frame = m_frames->frameSize(pointer->monitor);
    const double scaleX = place.size.width() > 0 ? double(frame.width()) / place.size.width() : 1.0;
    const double scaleY = place.size.height() > 0 ? double(frame.height()) / place.size.height() : 1.0;
    const QPoint logical(int(std::floor(pointer->pixel.x() / scaleX)), int(std::floor(pointer->pixel.y() / scaleY)));
    return PointerReading{place.position + pointer->pixel, place.position + logical};
}

PointerReading CastScreenAccess::readingAt(QPointF logicalPosition)
{
    const QPoint position = logicalPosition.toPoint();
    return readPointer().value_or(PointerReading{position, position});
}
