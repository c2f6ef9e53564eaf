// A stand-in for the desktop portal on a private session bus: it owns
// org.freedesktop.portal.Desktop, reports its Screenshot interface version, and answers
// every PickColor with one fixed colour or a cancellation.
//
//   fakeportal VERSION red,green,blue     answers with that colour (each 0..1)
//   fakeportal VERSION cancel             answers that the user cancelled
//
// It prints "ready" once the name is owned, and the parent window of each request.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QTimer>

#include <cstdio>
#include <optional>

struct PortalColor
{
    double red = 0;
    double green = 0;
    double blue = 0;
};
Q_DECLARE_METATYPE(PortalColor)

QDBusArgument &operator<<(QDBusArgument &argument, const PortalColor &color)
{
    argument.beginStructure();
    argument << color.red << color.green << color.blue;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalColor &color)
{
    argument.beginStructure();
    argument >> color.red >> color.green >> color.blue;
    argument.endStructure();
    return argument;
}

class FakePortal : public QDBusVirtualObject
{
public:
    FakePortal(uint version, std::optional<PortalColor> answer) : m_version(version), m_answer(answer) { }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == QLatin1String("Get") && message.arguments().size() == 2
            && message.arguments().at(1).toString() == QLatin1String("version")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(m_version))));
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
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        std::printf("parent %s\n", qPrintable(parentWindow.isEmpty() ? QStringLiteral("none") : parentWindow));
        std::fflush(stdout);

        QDBusMessage response = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                           QStringLiteral("Response"));
        constexpr uint success = 0;
        constexpr uint cancelled = 1;
        QVariantMap results;
        if (m_answer)
            results.insert(QStringLiteral("color"), QVariant::fromValue(*m_answer));
        response << (m_answer ? success : cancelled) << results;
        QTimer::singleShot(0, [connection, response]() mutable { connection.send(response); });
        return true;
    }

private:
    uint m_version;
    std::optional<PortalColor> m_answer;
};

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    qDBusRegisterMetaType<PortalColor>();
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3)
        return 2;
    std::optional<PortalColor> answer;
    if (arguments.at(2) != QLatin1String("cancel")) {
        const QStringList channels = arguments.at(2).split(QLatin1Char(','));
        if (channels.size() != 3)
            return 2;
        answer = PortalColor{channels.at(0).toDouble(), channels.at(1).toDouble(), channels.at(2).toDouble()};
    }

    FakePortal portal(arguments.at(1).toUInt(), answer);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
