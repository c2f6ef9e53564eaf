/*
 * Answers the D-Bus calls of a screen-cast portal for tests, along with property queries and a
 * colour pick. Each message enters at handleMessage, which hands it to one handler; that handler
 * checks the signature, the session and the options, then either refuses or replies with a request
 * path and sends the result later as a Response signal on that path. A session is kept under its
 * object path and must be created, given sources and started, in that order, before a PipeWire
 * remote is handed out. Starting opens the frame sources, whose callbacks supply the node numbers
 * that the grant reports. The happened signal carries a line of text for the steps taken, refusals
 * included.
 */
#include "fakecastportal.h"

#include "fakecastmonitor.h"
#include "fakecastsource.h"
#include "fakeportalcolour.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The D-Bus structures of the portal's answers besides the colour: a point or size (ii), and a
// stream (ua{sv}).
struct FakeCastPair
{
    int first = 0;
    int second = 0;
};
// QVariant::fromValue and qDBusRegisterMetaType need the type declared to the meta-type system.
Q_DECLARE_METATYPE(FakeCastPair)

struct FakeCastStream
{
    // The number a source passes to its open callback, by which the client finds the stream in
    // PipeWire.
    uint node = 0;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(FakeCastStream)

QDBusArgument &operator<<(QDBusArgument &argument, const FakeCastPair &pair)
{
    // What is written here, and in which order, fixes the D-Bus signature: two ints inside a
    // structure make (ii).
    argument.beginStructure();
    argument << pair.first << pair.second;
    argument.endStructure();
    return argument;
}

// Must read the fields in the order the other operator writes them; registering the type needs
// both operators, even though this code only sends it.
const QDBusArgument &operator>>(const QDBusArgument &argument, FakeCastPair &pair)
{
    argument.beginStructure();
    argument >> pair.first >> pair.second;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const FakeCastStream &stream)
{
    // An unsigned int and then a string-to-variant map give (ua{sv}); a signed node would change
    // the signature the client sees.
    argument.beginStructure();
    argument << stream.node << stream.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, FakeCastStream &stream)
{
    argument.beginStructure();
    argument >> stream.node >> stream.properties;
    argument.endStructure();
    return argument;
}

namespace {

const QString screenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString desktopPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The response codes sent as the first argument of the Response signal.
constexpr uint success = 0;
constexpr uint cancelled = 1;
// Bits of a mask: both together, 1 | 2 = 3, are advertised as available, while a granted stream
// reports the monitor bit alone.
constexpr uint monitorSources = 1;
constexpr uint windowSources = 2;

QString optionsText(const QVariantMap &options, const QString &name)
{
    // An absent option reads "none", so a test can tell it from one sent as false, 0 or an empty
    // string.
    const QVariant value = options.value(name);
    if (!value.isValid())
        return QStringLiteral("none");
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

// The first option of `options` whose D-Bus type is not the one the portal documents.
QString mistypedOption(const QVariantMap &options, const QList<std::pair<QString, QMetaType::Type>> &types)
{
    // Types must match exactly, with no conversion: "types" sent as a signed int is named as
    // mistyped although toUInt would accept it. Absent options pass, options outside the list are
    // ignored, and an empty result means nothing was wrong.
    for (const auto &[name, type] : types) {
        if (options.contains(name) && options.value(name).metaType().id() != type)
            return QStringLiteral("option %1 has D-Bus type %2").arg(name, options.value(name).typeName());
    }
    return {};
}

// The portal names its request and session objects after the caller's unique name and the
// token the caller chose.
QString objectPath(const QString &kind, const QString &sender, const QString &token)
{
    // The unique name loses its leading colon, and its dots become underscores because an object
    // path allows no dots: caller ":1.42" with kind "request" and token "abc" gives
    // /org/freedesktop/portal/desktop/request/1_42/abc.
    QString caller = sender.mid(1);
    caller.replace(QLatin1Char('.'), QLatin1Char('_'));
    return desktopPath + QLatin1Char('/') + kind + QLatin1Char('/') + caller + QLatin1Char('/') + token;
}

} // namespace

// A null scaled source means that a single monitor is shared.
FakeCastPortal::FakeCastPortal(const QDBusConnection &bus, FakeCastSource &source, FakeCastSource *scaled,
                               const FakeCastPortalOptions &options)
    : m_bus(bus)
    , m_source(source)
    , m_scaled(scaled)
    , m_options(options)
{
    // QtDBus can't marshal a custom type before it is registered, so this precedes any answer. The
    // list of streams is a type of its own and needs its own registration.
    qDBusRegisterMetaType<FakePortalColour>();
    qDBusRegisterMetaType<FakeCastPair>();
    qDBusRegisterMetaType<FakeCastStream>();
    qDBusRegisterMetaType<QList<FakeCastStream>>();
}

// Returns true for a message that was taken, even when it was refused with an error reply; false
// means that nothing was sent for it.
bool FakeCastPortal::handleMessage(const QDBusMessage &message, const QDBusConnection &)
{
    const QString interface = message.interface();
    const QString member = message.member();
    if (interface == QLatin1String("org.freedesktop.DBus.Properties"))
        answerProperties(message);
    else if (interface == screenCastInterface && member == QLatin1String("CreateSession"))
        createSession(message);
    else if (interface == screenCastInterface && member == QLatin1String("SelectSources"))
        selectSources(message);
    else if (interface == screenCastInterface && member == QLatin1String("Start"))
        start(message);
    else if (interface == screenCastInterface && member == QLatin1String("OpenPipeWireRemote"))
        openPipeWireRemote(message);
    else if (interface == QLatin1String("org.freedesktop.portal.Session") && member == QLatin1String("Close"))
        closeSession(message);
    else if (interface == screenshotInterface && member == QLatin1String("PickColor"))
        pickColor(message);
    else if (interface == QLatin1String("org.freedesktop.portal.Request") && member == QLatin1String("Close")) {
        // The call is recorded and acknowledged, and no session or held start is changed by it.
        Q_EMIT happened(QStringLiteral("close-request"));
        m_bus.send(message.createReply());
    } else
        return false;
    return true;
}

void FakeCastPortal::answerProperties(const QDBusMessage &message)
{
    // The check for arguments has to come before constFirst, which requires a non-empty list.
    if (message.path() != desktopPath || message.arguments().isEmpty()) {
        refuse(message, QStringLiteral("no properties here"));
        return;
    }
    const QString interface = message.arguments().constFirst().toString();
    QVariantMap properties;
    if (interface == screenCastInterface) {
        // The version and cursor modes come from the options, so a test can present a portal with
        // other abilities.
        properties = {{QStringLiteral("version"), m_options.version},
                      {QStringLiteral("AvailableCursorModes"), m_options.cursorModes},
                      {QStringLiteral("AvailableSourceTypes"), monitorSources | windowSources}};
        Q_EMIT happened(QStringLiteral("query ScreenCast"));
    } else if (interface == screenshotInterface) {
        properties = {{QStringLiteral("version"), 2u}};
    }
    // For an interface not known above, GetAll answers with an empty map, whereas Get ends in the
    // UnknownProperty error below.
    if (message.member() == QLatin1String("GetAll") && message.signature() == QLatin1String("s")) {
        m_bus.send(message.createReply(QVariant::fromValue(properties)));
        return;
    }
    // value(1) yields an invalid variant when there is no second argument, so the name is then
    // empty instead of the access failing.
    const QString name = message.arguments().value(1).toString();
    if (message.member() != QLatin1String("Get") || message.signature() != QLatin1String("ss")
        || !properties.contains(name)) {
        m_bus.send(message.createErrorReply(QDBusError::UnknownProperty, interface + QLatin1Char('.') + name));
        return;
    }
    // Get must return a variant (v); without the QDBusVariant wrapper the reply would carry the
    // bare type of the property.
    m_bus.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
}

void FakeCastPortal::createSession(const QDBusMessage &message)
{
    // Once the signature matches, the arguments can be read by index without checking how many
    // there are.
    if (message.signature() != QLatin1String("a{sv}")) {
        refuse(message, QStringLiteral("signature ") + message.signature());
        return;
    }
    const auto options = qdbus_cast<QVariantMap>(message.arguments().at(0));
    const QString mistyped = mistypedOption(options,
                                            {{QStringLiteral("handle_token"), QMetaType::QString},
                                             {QStringLiteral("session_handle_token"), QMetaType::QString}});
    const QString sessionToken = options.value(QStringLiteral("session_handle_token")).toString();
    if (!mistyped.isEmpty() || sessionToken.isEmpty()) {
        refuse(message, mistyped.isEmpty() ? QStringLiteral("no session_handle_token") : mistyped);
        return;
    }
    // An empty path means requestPath has already sent the refusal, so the handlers just return; a
    // second reply here would answer the same call twice.
    const QString request = requestPath(message, options);
    if (request.isEmpty())
        return;
    const QString session = objectPath(QStringLiteral("session"), message.service(), sessionToken);
    // The session remembers its creator's bus name, against which later calls are checked. Reusing
    // a token replaces the entry with a fresh, unselected one.
    m_sessions.insert(session, Session{message.service()});
    Q_EMIT happened(QStringLiteral("create"));
    m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    // The handle goes out as a string, while later calls bring it back as an object path.
    respond(request, success, {{QStringLiteral("session_handle"), session}});
}

void FakeCastPortal::selectSources(const QDBusMessage &message)
{
    if (message.signature() != QLatin1String("oa{sv}")) {
        refuse(message, QStringLiteral("signature ") + message.signature());
        return;
    }
    Session *session = callersSession(message);
    if (!session)
        return;
    // Sources may be selected again until the start is granted; the last selection then decides
    // whether a token is given.
    if (session->started) {
        refuse(message, QStringLiteral("the session has started"));
        return;
    }
    const auto options = qdbus_cast<QVariantMap>(message.arguments().at(1));
    const QString mistyped = mistypedOption(options,
                                            {{QStringLiteral("handle_token"), QMetaType::QString},
                                             {QStringLiteral("types"), QMetaType::UInt},
                                             {QStringLiteral("multiple"), QMetaType::Bool},
                                             {QStringLiteral("cursor_mode"), QMetaType::UInt},
                                             {QStringLiteral("persist_mode"), QMetaType::UInt},
                                             {QStringLiteral("restore_token"), QMetaType::QString}});
    if (!mistyped.isEmpty()) {
        refuse(message, mistyped);
        return;
    }
    // An omitted mode counts as 1. The test is for a shared bit: with available modes 3, mode 2
    // passes (2 & 3 = 2) and mode 4 is refused (4 & 3 = 0); mode 0 is refused whatever is
    // available.
    const uint cursorMode = options.value(QStringLiteral("cursor_mode"), 1u).toUInt();
    if (!(cursorMode & m_options.cursorModes)) {
        refuse(message, QStringLiteral("cursor mode %1 is not available").arg(cursorMode));
        return;
    }
    const QString request = requestPath(message, options);
    if (request.isEmpty())
        return;
    // The session changes only after all checks have passed, so a refused call leaves the earlier
    // selection as it was.
    session->selected = true;
    session->persists = options.value(QStringLiteral("persist_mode"), 0u).toUInt() != 0;
    // Reports the options as the caller sent them: an omitted cursor_mode shows as "none", though
    // the check above took it as 1.
    Q_EMIT happened(QStringLiteral("select types=%1 multiple=%2 cursor_mode=%3 persist_mode=%4 restore_token=%5")
                        .arg(optionsText(options, QStringLiteral("types")),
                             optionsText(options, QStringLiteral("multiple")),
                             optionsText(options, QStringLiteral("cursor_mode")),
                             optionsText(options, QStringLiteral("persist_mode")),
                             optionsText(options, QStringLiteral("restore_token"))));
    m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    respond(request, success, {});
}

void FakeCastPortal::start(const QDBusMessage &message)
{
    if (message.signature() != QLatin1String("osa{sv}")) {
        refuse(message, QStringLiteral("signature ") + message.signature());
        return;
    }
    Session *session = callersSession(message);
    if (!session)
        return;
    // A started session has also been selected, so testing started is enough to choose the right
    // reason.
    if (!session->selected || session->started) {
        refuse(message, session->started ? QStringLiteral("started twice") : QStringLiteral("no sources selected"));
        return;
    }
    const auto options = qdbus_cast<QVariantMap>(message.arguments().at(2));
    const QString request = requestPath(message, options);
    if (request.isEmpty())
        return;
    const QString parent = message.arguments().at(1).toString();
    Q_EMIT happened(QStringLiteral("start parent=") + (parent.isEmpty() ? QStringLiteral("none") : parent));
    // Replies before any source is opened, so the caller has its request path before a Response
    // can arrive.
    m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    const QString sessionPath = message.arguments().at(0).value<QDBusObjectPath>().path();
    if (m_options.holdsStart) {
        // Paths are kept instead of the Session pointer because the session may be closed before
        // the answer is released. There is room for one held start; a later one takes its place.
        m_heldSession = sessionPath;
        m_heldRequest = request;
        return;
    }
    answerStart(request, sessionPath);
}

void FakeCastPortal::answerHeldStart()
{
    // Emptying both fields first makes a repeated call do nothing, as a null path names no
    // session. If the session was closed in the meantime, no Response is sent.
    const QString session = std::exchange(m_heldSession, QString());
    const QString request = std::exchange(m_heldRequest, QString());
    if (m_sessions.contains(session))
        answerStart(request, session);
}

void FakeCastPortal::answerStart(const QString &request, const QString &session)
{
    // Declining opens no source and leaves the session in place, selected but not started.
    if (m_options.declines) {
        Q_EMIT happened(QStringLiteral("declined"));
        respond(request, cancelled, {});
        return;
    }
    // The second source is opened inside the callback of the first, so grant runs once, with both
    // nodes and the first monitor's in front. The strings are captured by value because the
    // references may be gone when a callback runs.
    m_source.open([this, request, session](quint32 node) {
        if (!m_scaled) {
            grant(request, session, {node});
            return;
        }
        m_scaled->open([this, request, session, node](quint32 scaledNode) {
            grant(request, session, {node, scaledNode});
        });
    });
}

// Places are logical, as GNOME's logical layout gives them; the scaled monitor's frames are
// twice its size.
void FakeCastPortal::grant(const QString &request, const QString &session, const QList<quint32> &nodes)
{
    // The session may have been closed while the sources were opening; the request then gets no
    // Response. The check also keeps the lookup below from creating an entry.
    if (!m_sessions.contains(session))
        return;
    Session &started = m_sessions[session];
    // From here on the session accepts openPipeWireRemote and refuses another selection or start.
    started.started = true;
    const auto streamOf = [](quint32 node, QPoint position, QSize size) {
        const QVariantMap properties{
            {QStringLiteral("position"), QVariant::fromValue(FakeCastPair{position.x(), position.y()})},
            {QStringLiteral("size"), QVariant::fromValue(FakeCastPair{size.width(), size.height()})},
            {QStringLiteral("source_type"), monitorSources},
        };
        return FakeCastStream{node, properties};
    };
    // The order of nodes decides which geometry each gets. The second monitor spans x from 20 to
    // 20 + 80 = 100, where the first begins, and its 80x100 size stands for frames of 160x200.
    QList<FakeCastStream> streams{streamOf(nodes.at(0), fakecast::position, fakecast::size)};
    if (nodes.size() > 1)
        streams << streamOf(nodes.at(1), fakecast::scaledPosition, fakecast::scaledSize);
    QVariantMap results{{QStringLiteral("streams"), QVariant::fromValue(streams)}};
    // Only a grant the caller asked to keep has a token.
    QString token = QStringLiteral("none");
    if (m_options.givesRestoreToken && started.persists) {
        // The counter belongs to the portal, not the session, so tokens from successive grants
        // differ.
        token = QStringLiteral("token-%1").arg(++m_tokens);
        results.insert(QStringLiteral("restore_token"), token);
    }
    // Only the first node is named here, even when two streams are granted.
    Q_EMIT happened(QStringLiteral("started node=%1 restore_token=%2").arg(nodes.at(0)).arg(token));
    respond(request, success, results);
}

void FakeCastPortal::openPipeWireRemote(const QDBusMessage &message)
{
    if (message.signature() != QLatin1String("oa{sv}")) {
        refuse(message, QStringLiteral("signature ") + message.signature());
        return;
    }
    Session *session = callersSession(message);
    if (!session)
        return;
    if (!session->started) {
        refuse(message, QStringLiteral("the session has not started"));
        return;
    }
    // Applies once per portal object, not per session: the next call, from whichever session, goes
    // on to the real connection below.
    if (m_options.firstRemoteDead && !m_remoteGiven) {
        m_remoteGiven = true;
        // As from a PipeWire daemon that died just after the portal connected to it.
        int ends[2];
        // With the peer end closed, the client receives a valid descriptor that reports end of
        // file as soon as it reads.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) < 0) {
            refuse(message, QStringLiteral("no socket pair"));
            return;
        }
        ::close(ends[1]);
        Q_EMIT happened(QStringLiteral("dead remote"));
        // QDBusUnixFileDescriptor holds a duplicate, so this function still owns the original and
        // closes it after sending.
        m_bus.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[0]))));
        ::close(ends[0]);
        return;
    }
    m_remoteGiven = true;
    // PIPEWIRE_RUNTIME_DIR wins over XDG_RUNTIME_DIR: a runtime directory of /run/user/1000 leads
    // to /run/user/1000/pipewire-0.
    QString runtime = qEnvironmentVariable("PIPEWIRE_RUNTIME_DIR", qEnvironmentVariable("XDG_RUNTIME_DIR"));
    const QByteArray socketPath = (runtime + QStringLiteral("/pipewire-0")).toLocal8Bit();
    // Zeroed so that the path copied in below ends in a null byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Using >= keeps one byte for that terminator: where sun_path has 108 bytes, a path of 107
    // still fits.
    if (socketPath.size() >= qsizetype(sizeof address.sun_path) || connection < 0) {
        refuse(message, QStringLiteral("no PipeWire socket"));
        return;
    }
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    if (::connect(connection, reinterpret_cast<const sockaddr *>(&address), sizeof address) < 0) {
        ::close(connection);
        refuse(message, QStringLiteral("PipeWire did not answer"));
        return;
    }
    Q_EMIT happened(QStringLiteral("remote"));
    m_bus.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(connection))));
    ::close(connection);
}

void FakeCastPortal::closeSession(const QDBusMessage &message)
{
    // Close is called on the session object itself, so the session is found by the message's path
    // and not by an argument as in callersSession.
    const auto session = m_sessions.constFind(message.path());
    if (session == m_sessions.constEnd() || session->sender != message.service()) {
        refuse(message, QStringLiteral("no such session of the caller"));
        return;
    }
    // A start still being held counts like a granted one here, although started is not yet set.
    if (session->started || m_heldSession == message.path()) {
        m_source.close();
        if (m_scaled)
            m_scaled->close();
    }
    // Erasing comes after the last use of the iterator. It also silences a start still pending,
    // since answerHeldStart and grant both look the session up first.
    m_sessions.erase(session);
    Q_EMIT happened(QStringLiteral("close"));
    m_bus.send(message.createReply());
}

void FakeCastPortal::pickColor(const QDBusMessage &message)
{
    if (message.signature() != QLatin1String("sa{sv}")) {
        refuse(message, QStringLiteral("signature ") + message.signature());
        return;
    }
    // Needs no session, and the parent window in the first argument is ignored.
    const QString request = requestPath(message, qdbus_cast<QVariantMap>(message.arguments().at(1)));
    if (request.isEmpty())
        return;
    Q_EMIT happened(QStringLiteral("pickcolor"));
    m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    // A fixed colour for tests to expect; in 8-bit channels it is 51, 102, 153.
    respond(request, success, {{QStringLiteral("color"), QVariant::fromValue(FakePortalColour{0.2, 0.4, 0.6})}});
}

// Expects the signature to have been checked, as the first argument is read as an object path. A
// session of another caller is refused just like an unknown one; on null the refusal has been
// sent.
FakeCastPortal::Session *FakeCastPortal::callersSession(const QDBusMessage &message)
{
    const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
    const auto session = m_sessions.find(path);
    if (session == m_sessions.end() || session->sender != message.service()) {
        refuse(message, QStringLiteral("no such session of the caller: ") + path);
        return nullptr;
    }
    // Points into m_sessions, so it must not be kept beyond the call: closing the session removes
    // the entry.
    return &*session;
}

// The caller listens on this path before calling; without a handle_token it cannot.
QString FakeCastPortal::requestPath(const QDBusMessage &message, const QVariantMap &options)
{
    // The type is tested here too because start and pickColor do not run mistypedOption; a missing
    // option gives an invalid variant and fails the same test.
    const QVariant token = options.value(QStringLiteral("handle_token"));
    if (token.metaType().id() != QMetaType::QString || token.toString().isEmpty()) {
        refuse(message, QStringLiteral("no handle_token"));
        return {};
    }
    return objectPath(QStringLiteral("request"), message.service(), token.toString());
}

// Sends the error reply for the call, so a handler must return afterwards without replying again.
void FakeCastPortal::refuse(const QDBusMessage &message, const QString &why)
{
    Q_EMIT happened(QStringLiteral("error %1: %2").arg(message.member(), why));
    m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.InvalidArgument"), why));
}

// After the call's reply, as the portal answers once the dialog or the work is done.
void FakeCastPortal::respond(const QString &request, uint response, const QVariantMap &results)
{
    QDBusMessage signal = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                     QStringLiteral("Response"));
    signal << response << results;
    // A zero timer fires only once control is back in the event loop, after the handler has sent
    // its reply. The signal is captured by value to outlive this function, and passing this as
    // context drops the timer if the portal is destroyed first.
    QTimer::singleShot(0, this, [this, signal] { m_bus.send(signal); });
}
