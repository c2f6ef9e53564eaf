// A stand-in for the desktop portal on a private session bus: it owns
// org.freedesktop.portal.Desktop, reports its Screenshot interface version, and answers
// every PickColor with one fixed colour or a cancellation.
//
//   fakeportal VERSION red,green,blue [STALL]    answers with that colour (each 0..1)
//   fakeportal VERSION cancel [STALL]            answers that the user cancelled
//
// STALL makes it a portal that does not answer, or not in order: "version" holds every
// version query until a line "answer" arrives on its standard input; "call" never answers
// PickColor; "response" answers the call but never sends the Response signal; "overtake"
// sends the Response signal first and answers the call 200 ms later.
//
// It prints "ready" once the name is owned, "version" for each version query, "parent" and
// the parent window of each PickColor request, and "close" and the path of each request
// the program closes.

#include "fakeportalcolour.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <unistd.h>
#include <vector>

enum class Stall { None, Version, Call, Response, Overtake };

void report(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

class FakePortal : public QDBusVirtualObject
{
public:
    FakePortal(uint version, std::optional<FakePortalColour> answer, Stall stall)
        : m_version(version)
        , m_answer(answer)
        , m_stall(stall)
    { }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == QLatin1String("Get") && message.arguments().size() == 2
            && message.arguments().at(1).toString() == QLatin1String("version")) {
            report(QStringLiteral("version"));
            m_heldQueries.push_back(message);
            if (m_stall != Stall::Version)
                answerVersionQueries(connection);
            return true;
        }
        if (message.member() == QLatin1String("Close")) {
            report(QStringLiteral("close ") + message.path());
            connection.send(message.createReply());
            return true;
        }
        if (message.member() != QLatin1String("PickColor") || message.arguments().size() != 2)
            return false;

        const QString parentWindow = message.arguments().at(0).toString();
        const auto options = qdbus_cast<QVariantMap>(message.arguments().at(1));
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        report(QStringLiteral("parent ") + (parentWindow.isEmpty() ? QStringLiteral("none") : parentWindow));
        if (m_stall == Stall::Call)
            return true;
        const QDBusMessage reply = message.createReply(QVariant::fromValue(QDBusObjectPath(path)));
        if (m_stall == Stall::Overtake)
            QTimer::singleShot(200, [connection, reply] { connection.send(reply); });
        else
            connection.send(reply);
        if (m_stall == Stall::Response)
            return true;

        QDBusMessage response = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                           QStringLiteral("Response"));
        constexpr uint success = 0;
        constexpr uint cancelled = 1;
        QVariantMap results;
        if (m_answer)
            results.insert(QStringLiteral("color"), QVariant::fromValue(*m_answer));
        response << (m_answer ? success : cancelled) << results;
        if (m_stall == Stall::Overtake)
            connection.send(response);
        else
            QTimer::singleShot(0, [connection, response]() mutable { connection.send(response); });
        return true;
    }

    void answerVersionQueries(const QDBusConnection &connection)
    {
        for (const QDBusMessage &query : m_heldQueries)
            connection.send(query.createReply(QVariant::fromValue(QDBusVariant(m_version))));
        m_heldQueries.clear();
    }

private:
    uint m_version;
    std::optional<FakePortalColour> m_answer;
    Stall m_stall;
    std::vector<QDBusMessage> m_heldQueries;
};

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    qDBusRegisterMetaType<FakePortalColour>();
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3 && arguments.size() != 4)
        return 2;
    std::optional<FakePortalColour> answer;
    if (arguments.at(2) != QLatin1String("cancel")) {
        const QStringList channels = arguments.at(2).split(QLatin1Char(','));
        if (channels.size() != 3)
            return 2;
        answer = FakePortalColour{channels.at(0).toDouble(), channels.at(1).toDouble(), channels.at(2).toDouble()};
    }
    const QString stallName = arguments.value(3);
    const Stall stall = stallName == QLatin1String("version") ? Stall::Version
        : stallName == QLatin1String("call")                  ? Stall::Call
        : stallName == QLatin1String("response")              ? Stall::Response
        : stallName == QLatin1String("overtake")              ? Stall::Overtake
                                                              : Stall::None;
    if (!stallName.isEmpty() && stall == Stall::None)
        return 2;

    FakePortal portal(arguments.at(1).toUInt(), answer, stall);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The sub-paths are the request objects, which the program may close.
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
        return 1;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64];
        const ssize_t length = read(STDIN_FILENO, line, sizeof line);
        if (length <= 0)
            input.setEnabled(false);
        else if (QByteArray(line, int(length)).startsWith("answer"))
            portal.answerVersionQueries(bus);
    });

    report(QStringLiteral("ready"));
    return QCoreApplication::exec();
}
