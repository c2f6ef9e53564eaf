#include "screen/portalpick.h"

#include "screen/portalrequest.h"
#include "screen/screenlog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QWindow>

namespace {

constexpr QLatin1String portalService("org.freedesktop.portal.Desktop");
constexpr QLatin1String portalPath("/org/freedesktop/portal/desktop");
constexpr QLatin1String screenshotInterface("org.freedesktop.portal.Screenshot");
constexpr int versionQueryTimeoutMs = 3000;

// The identifier the portal uses to place its picker above our window.
QString parentWindowId(QWindow *window)
{
    if (window && QGuiApplication::platformName() == QLatin1String("xcb"))
        return QStringLiteral("x11:") + QString::number(window->winId(), 16);
    return {};
}

// Request objects live under the caller's unique name with ':' dropped and '.' as '_'.
QString requestPath(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

} // namespace

PortalScreenAccess::PortalScreenAccess()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcScreen) << "portal: no session bus:" << bus.lastError().message();
        m_missing = QStringLiteral("сеансовая шина D-Bus недоступна");
        return;
    }
    QDBusMessage query = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    query << screenshotInterface << QStringLiteral("version");
    const QDBusMessage answer = bus.call(query, QDBus::Block, versionQueryTimeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
        qCDebug(lcScreen) << "portal: no Screenshot portal:" << answer.errorName() << answer.errorMessage();
        m_missing = QStringLiteral("портал рабочего стола не найден");
        return;
    }
    const uint version = answer.arguments().constFirst().value<QDBusVariant>().variant().toUInt();
    if (version < 2) {
        qCDebug(lcScreen) << "portal: the Screenshot portal is version" << version << "and cannot pick a colour";
        m_missing = QStringLiteral("портал рабочего стола не умеет выбирать цвет");
        return;
    }
    m_available = true;
}

QString PortalScreenAccess::limitation() const
{
    if (m_available)
        return QStringLiteral("Захват цвета (пипетка): выбор одной точки средствами рабочего стола; "
                              "увеличение здесь недоступно");
    return QStringLiteral("Захват цвета недоступен: рабочий стол не даёт программам читать экран, а %1").arg(m_missing);
}

void PortalScreenAccess::pickColor(QWindow *parent, PickHandler done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = QStringLiteral("pigmora%1").arg(++m_requests);
    // Listen before calling, so that a quick answer is not lost.
    auto *request = new PortalRequest(bus, requestPath(bus, token), std::move(done));

    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, screenshotInterface, QStringLiteral("PickColor"));
    call << parentWindowId(parent) << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), request);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, request, [request](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        w->deleteLater();
        if (reply.isError()) {
            qCDebug(lcScreen) << "portal: PickColor failed:" << reply.error().name() << reply.error().message();
            request->finish(std::nullopt);
        } else {
            request->follow(reply.value().path());
        }
    });
}
