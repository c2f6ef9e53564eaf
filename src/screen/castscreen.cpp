#include "screen/castscreen.h"

#include "screen/casttoken.h"
#include "screen/pipewirecast.h"
#include "screen/portalnames.h"
#include "screen/screencastsession.h"
#include "screen/screenlog.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTimer>

namespace {

// Restore tokens came with version 4.
constexpr uint firstVersionWithTokens = 4;
constexpr int supportQueryMs = 10000;

QString noCastWithPointer()
{
    return QStringLiteral("портал рабочего стола не даёт показа экрана с указателем");
}

} // namespace

CastScreenAccess::CastScreenAccess()
{
    querySupport();
}

CastScreenAccess::~CastScreenAccess() = default;

RegionCapture *CastScreenAccess::regionCapture()
{
    return casts() ? this : nullptr;
}

PointerFollower *CastScreenAccess::pointerFollower()
{
    return casts() ? this : nullptr;
}

OnDemandFrames *CastScreenAccess::onDemandFrames()
{
    return casts() ? this : nullptr;
}

QString CastScreenAccess::limitation() const
{
    if (casts())
        return {};
    if (m_picker.isKnownMissing())
        return m_picker.limitation();
    return QStringLiteral("Захват цвета (пипетка): %1, поэтому выбирается одна точка средствами рабочего стола; "
                          "увеличение здесь недоступно")
        .arg(m_pickOnlyReason);
}

void CastScreenAccess::notifyChanges(std::function<void()> changed)
{
    m_changed = changed;
    m_picker.notifyChanges(std::move(changed));
}

void CastScreenAccess::querySupport()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        pickOnly(noCastWithPointer());
        return;
    }
    QDBusMessage query = QDBusMessage::createMethodCall(
        portal::service, portal::path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    query << portal::screenCastInterface;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(query, supportQueryMs), &m_context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_context, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        takeSupportAnswer(w->reply());
    });
}

void CastScreenAccess::takeSupportAnswer(const QDBusMessage &answer)
{
    QVariantMap properties;
    if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
        answer.arguments().constFirst().value<QDBusArgument>() >> properties;
    const uint version = properties.value(QStringLiteral("version")).toUInt();
    const uint cursorModes = properties.value(QStringLiteral("AvailableCursorModes")).toUInt();
    qCDebug(lcScreen) << "cast: ScreenCast portal version" << version << "cursor modes" << cursorModes
                      << answer.errorMessage();
    if (version >= firstVersionWithTokens && (cursorModes & portal::cursorAsMetadata)) {
        m_support = Support::Casts;
    } else {
        pickOnly(noCastWithPointer());
    }
    if (!m_waitingForSupport)
        return;
    m_waitingForSupport = false;
    if (casts())
        openSession();
    else
        lose(Loss::Reason::Unsupported);
}

void CastScreenAccess::pickOnly(const QString &why)
{
    qCDebug(lcScreen) << "cast: only the desktop's picker from now on:" << why;
    m_support = Support::PickOnly;
    m_pickOnlyReason = why;
    if (m_changed)
        m_changed();
}

void CastScreenAccess::startFrames(QWindow *dialogParent, Lost lost)
{
    m_wanted = true;
    m_dialogParent = dialogParent;
    m_lost = std::move(lost);
    switch (m_support) {
    case Support::Casts: openSession(); return;
    case Support::Unknown: m_waitingForSupport = true; return;
    case Support::PickOnly:
        QMetaObject::invokeMethod(
            &m_context, [this] { lose(Loss::Reason::Unsupported); }, Qt::QueuedConnection);
        return;
    }
}

// A session still waiting for the user's consent is the one asked for again.
void CastScreenAccess::openSession()
{
    if (m_session)
        return;
    m_granted = false;
    const QString token = loadCastToken();
    m_session = new ScreenCastSession(
        token, portal::parentWindowId(m_dialogParent), [this](const CastGrant &grant) { granted(grant); },
        [this, token](ScreenCastSession::Refusal refusal, const QString &message) {
            const bool beforeGrant = !m_granted;
            dropSession();
            if (refusal == ScreenCastSession::Refusal::Declined) {
                pickOnly(QStringLiteral("показ экрана отклонён"));
                lose(Loss::Reason::Refused);
            } else if (beforeGrant) {
                // A remembered consent the desktop will not honour is forgotten.
                if (!token.isEmpty())
                    storeCastToken({});
                pickOnly(QStringLiteral("рабочий стол не начал показ экрана"));
                lose(Loss::Reason::Refused);
            } else {
                lose(Loss::Reason::Failed, message);
            }
        },
        &m_context);
}

void CastScreenAccess::granted(const CastGrant &grant)
{
    m_granted = true;
    if (grant.restoreToken.isEmpty())
        m_tokenMissing = true;
    else
        storeCastToken(grant.restoreToken);
    qCDebug(lcScreen) << "cast: granted" << grant.streams.size() << "monitors; restore token"
                      << !grant.restoreToken.isEmpty() << "; still wanted" << m_wanted;
    if (!m_wanted) {
        stopFrames();
        return;
    }
    QString error;
    m_frames = PipeWireCast::connect(grant.pipeWire.fileDescriptor(), grant.streams, &error);
    if (!m_frames) {
        lose(Loss::Reason::Failed, error);
        return;
    }
    QObject::connect(m_frames.get(), &PipeWireCast::firstFrame, &m_context, [this] { frameArrived(); });
    QObject::connect(m_frames.get(), &PipeWireCast::failed, &m_context,
                     [this](const QString &message) { lose(Loss::Reason::Failed, message); });
    QObject::connect(m_frames.get(), &PipeWireCast::cursorMissing, &m_context, [this] {
        pickOnly(QStringLiteral("рабочий стол не сообщает положение указателя в показе экрана"));
        lose(Loss::Reason::Refused);
    });
}

void CastScreenAccess::stopFrames()
{
    m_wanted = false;
    m_waitingForSupport = false;
    m_lost = nullptr;
    m_frameWaiter = nullptr;
    m_frames.reset();
    if (m_granted)
        dropSession();
    if (m_tokenMissing && casts())
        pickOnly(QStringLiteral("рабочий стол не запоминает разрешение на показ экрана"));
}

void CastScreenAccess::dropSession()
{
    if (m_session)
        m_session->deleteLater();
    m_session = nullptr;
    m_granted = false;
}

void CastScreenAccess::lose(Loss::Reason reason, const QString &message)
{
    m_frames.reset();
    if (!m_lost)
        return;
    const Lost lost = std::move(m_lost);
    m_lost = nullptr;
    lost({reason, message});
}

void CastScreenAccess::whenFrame(int timeoutMs, std::function<void()> done)
{
    if (!m_frames || m_frames->hasFrame()) {
        done();
        return;
    }
    m_frameWaiter = std::move(done);
    const int wait = ++m_frameWaits;
    QTimer::singleShot(timeoutMs, &m_context, [this, wait] {
        if (wait == m_frameWaits)
            frameArrived();
    });
}

void CastScreenAccess::frameArrived()
{
    if (!m_frameWaiter)
        return;
    const std::function<void()> waiter = std::move(m_frameWaiter);
    m_frameWaiter = nullptr;
    waiter();
}

QImage CastScreenAccess::capture(const QRect &rect)
{
    return m_frames ? m_frames->capture(rect) : QImage();
}

QRect CastScreenAccess::displayAt(QPoint pixel) const
{
    return m_frames ? m_frames->displayAt(pixel) : QRect();
}

// The cast's pixels are the only coordinates there are: a Wayland client cannot learn
// where its own window is.
std::optional<PointerReading> CastScreenAccess::readPointer()
{
    if (!m_frames || !m_frames->hasFrame())
        return std::nullopt;
    const std::optional<QPoint> pixel = m_frames->pointerPixel();
    if (!pixel)
        return std::nullopt;
    return PointerReading{*pixel, *pixel};
}

PointerReading CastScreenAccess::readingAt(QPointF logicalPosition)
{
    const QPoint position = logicalPosition.toPoint();
    return readPointer().value_or(PointerReading{position, position});
}
