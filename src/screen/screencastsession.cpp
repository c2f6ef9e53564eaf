/*
 * Drives the desktop portal through a screen cast over D-Bus, each step started by the answer to
 * the one before: CreateSession, SelectSources, Start, then OpenPipeWireRemote. The first three go
 * through request(), which pairs the call with a response object waiting for the portal's signal;
 * the last returns its descriptor in the plain reply. The session path taken from the first answer
 * is used by the later steps and by the destructor. Failures, a cancel by the user and a close by
 * the desktop all meet in end(), which reports once and drops a grant still pending.
 */
#include "screen/screencastsession.h"

#include "screen/portalnames.h"
#include "screen/portalresponse.h"
#include "screen/screenlog.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

constexpr QLatin1String sessionInterface("org.freedesktop.portal.Session");

// A bit flag of the ScreenCast portal's source types.
constexpr uint monitorSources = 1;
// The grant lasts until the user revokes it.
constexpr uint persistUntilRevoked = 2;
// Each call is answered at once (the user's answer comes later, as a signal), so a portal
// that takes longer has stalled.
constexpr int callTimeoutMs = 5000;

QString unanswered()
{
    return QStringLiteral("портал рабочего стола не начал показ экрана");
}

// Reads two integers from a D-Bus structure. A missing value gives (0, 0), so a stream without a
// "size" property ends up with an empty size.
QPoint pointOf(const QVariant &value)
{
    int x = 0;
    int y = 0;
    if (value.canConvert<QDBusArgument>()) {
        // Const selects the reading overload of beginStructure(); on a non-const argument the same
        // call would start writing.
        const QDBusArgument argument = value.value<QDBusArgument>();
        argument.beginStructure();
        argument >> x >> y;
        argument.endStructure();
    }
    return QPoint(x, y);
}

// Unpacks an array of structures, each a node number and a property map: (42, {position: (1920,
// 0), size: (2560, 1440)}) becomes node 42 at (1920, 0), 2560 by 1440. A value that is not a raw
// D-Bus argument gives an empty list, which openPipeWire() treats as a failure.
QList<CastStream> streamsOf(const QVariant &value)
{
    QList<CastStream> streams;
    if (!value.canConvert<QDBusArgument>())
        return streams;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        CastStream stream;
        QVariantMap properties;
        argument.beginStructure();
        argument >> stream.node >> properties;
        argument.endStructure();
        stream.position = pointOf(properties.value(QStringLiteral("position")));
        const QPoint size = pointOf(properties.value(QStringLiteral("size")));
        stream.size = QSize(size.x(), size.y());
        streams << stream;
    }
    argument.endArray();
    return streams;
}

} // namespace

ScreenCastSession::ScreenCastSession(const QString &restoreToken, const QString &parentWindow, Granted granted,
                                     Ended ended, QObject *parent)
    : QObject(parent)
    , m_bus(QDBusConnection::sessionBus())
    , m_restoreToken(restoreToken)
    , m_parentWindow(parentWindow)
    , m_granted(std::move(granted))
    , m_ended(std::move(ended))
{
    // Counted across all objects, because their sessions share one bus connection and the portal
    // builds a session's path from the sender and this token.
    static int sessions = 0;
    request(QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), QStringLiteral("pigmora%1").arg(++sessions)}}, Refusal::Failed,
            [this](const QVariantMap &created) { selectSources(created); });
}

ScreenCastSession::~ScreenCastSession()
{
    // Until CreateSession is answered there is no session path, so nothing to close.
    if (m_session.isEmpty())
        return;
    m_bus.disconnect(portal::service, m_session, sessionInterface, QStringLiteral("Closed"), this,
                     SLOT(onSessionClosed()));
    // Sent without waiting for a reply, so destruction does not block.
    m_bus.send(QDBusMessage::createMethodCall(portal::service, m_session, sessionInterface, QStringLiteral("Close")));
}

void ScreenCastSession::request(const QString &method, QVariantList arguments, QVariantMap options, Refusal failure,
                                Next next)
{
    const QString token = QStringLiteral("pigmoraCast%1").arg(++m_requests);
    options.insert(QStringLiteral("handle_token"), token);
    // The options map is the last argument of these portal methods, after the ones the caller
    // gave.
    arguments << options;
    // Listen before calling, so that a quick answer is not lost.
    auto *response = new PortalResponse(
        m_bus, portal::requestPath(m_bus, token),
        [this, method, failure, next](uint code, const QVariantMap &results) {
            qCDebug(lcScreen) << "cast:" << method << "answered" << code;
            constexpr uint success = 0;
            constexpr uint cancelled = 1;
            if (code == success)
                next(results);
            else if (code == cancelled)
                end(Refusal::Declined, QString());
            else
                end(failure, unanswered());
        },
        this);
    QDBusMessage call =
        QDBusMessage::createMethodCall(portal::service, portal::path, portal::screenCastInterface, method);
    call.setArguments(arguments);
    // The response owns the watcher, so this reply is no longer handled once the response is gone.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), response);
    connect(watcher, &QDBusPendingCallWatcher::finished, response,
            [this, response, method, failure](QDBusPendingCallWatcher *w) {
                const QDBusPendingReply<QDBusObjectPath> reply = *w;
                w->deleteLater();
                if (reply.isError()) {
                    qCDebug(lcScreen) << "cast:" << method << "failed:" << reply.error().message();
                    end(failure, unanswered());
                    return;
                }
                // The path returned may differ from the one predicted from the token, so the
                // response is pointed at the real one.
                response->follow(reply.value().path());
            });
}

void ScreenCastSession::selectSources(const QVariantMap &created)
{
    const QVariant handle = created.value(QStringLiteral("session_handle"));
    // Accepts the handle both as an object path and as a plain string.
    m_session = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path() : handle.toString();
    m_bus.connect(portal::service, m_session, sessionInterface, QStringLiteral("Closed"), this,
                  SLOT(onSessionClosed()));
    QVariantMap options{
        {QStringLiteral("types"), monitorSources},
        {QStringLiteral("multiple"), true},
        {QStringLiteral("cursor_mode"), portal::cursorAsMetadata},
        {QStringLiteral("persist_mode"), persistUntilRevoked},
    };
    if (!m_restoreToken.isEmpty())
        options.insert(QStringLiteral("restore_token"), m_restoreToken);
    // The portal checks the token here; an unknown one it just ignores.
    const Refusal failure = m_restoreToken.isEmpty() ? Refusal::Failed : Refusal::TokenRefused;
    // With a token given, a failure of this step is reported as TokenRefused; without one it is an
    // ordinary failure.
    request(QStringLiteral("SelectSources"), {QVariant::fromValue(QDBusObjectPath(m_session))}, options, failure,
            [this](const QVariantMap &) { start(); });
}

void ScreenCastSession::start()
{
    request(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(m_session)), m_parentWindow}, {},
            Refusal::Failed, [this](const QVariantMap &started) { openPipeWire(started); });
}

void ScreenCastSession::openPipeWire(const QVariantMap &started)
{
    CastGrant grant;
    grant.streams = streamsOf(started.value(QStringLiteral("streams")));
    grant.restoreToken = started.value(QStringLiteral("restore_token")).toString();
    // A successful answer without streams leaves nothing to receive, so it counts as a failure.
    if (grant.streams.isEmpty()) {
        end(Refusal::Failed, unanswered());
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(portal::service, portal::path, portal::screenCastInterface,
                                                       QStringLiteral("OpenPipeWireRemote"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap();
    // No portal request is involved here, so this object owns the watcher itself. The lambda is
    // mutable because the descriptor is added to its own copy of the grant.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, grant](QDBusPendingCallWatcher *w) mutable {
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        w->deleteLater();
        if (reply.isError() || !reply.value().isValid()) {
            qCDebug(lcScreen) << "cast: OpenPipeWireRemote failed:" << reply.error().message();
            end(Refusal::Failed, unanswered());
            return;
        }
        grant.pipeWire = reply.value();
        // Empty if end() ran while the descriptor was under way, for instance because the session
        // closed; the late grant is then dropped.
        if (m_granted)
            m_granted(grant);
    });
}

void ScreenCastSession::onSessionClosed()
{
    qCDebug(lcScreen) << "cast: the desktop closed the session";
    end(Refusal::Failed, QStringLiteral("рабочий стол прекратил показ экрана"));
}

// Clearing m_granted first ensures that no grant follows a refusal. After a grant m_ended is still
// set, so a later close by the desktop is reported too.
void ScreenCastSession::end(Refusal refusal, const QString &message)
{
    m_granted = nullptr;
    if (!m_ended)
        return;
    // Moved to a local before the call, so a nested end() finds nothing to report and the callback
    // does not run from a member that could change under it.
    const Ended ended = std::move(m_ended);
    m_ended = nullptr;
    ended(refusal, message);
}
