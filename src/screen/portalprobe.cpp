/*
 * Asks the portal two questions at once over D-Bus and merges the replies into one offer. ask()
 * resets m_offer and sends both queries through query(); each reply is taken by its own method and
 * then counted off by partAnswered(), which emits answered() after the second. Both replies write
 * to the same m_offer in whichever order they come, so the take methods must not let a weaker
 * finding replace a stronger one.
 */
#include "screen/portalprobe.h"

#include "screen/portalnames.h"
#include "screen/screenlog.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace {

constexpr QLatin1String propertiesInterface("org.freedesktop.DBus.Properties");

bool isTimeout(const QDBusMessage &answer)
{
    const QDBusError::ErrorType error = QDBusError(answer).type();
    return error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut;
}

} // namespace

PortalProbe::PortalProbe(int timeoutMs, QObject *parent) : QObject(parent), m_timeoutMs(timeoutMs) { }

void PortalProbe::ask()
{
    if (isAsking())
        return;
    // Starts from Answered rather than the default TimedOut: the replies can then only lower it to
    // Missing or TimedOut.
    m_offer = PortalOffer{PortalOffer::Reach::Answered, {}, 0, 0, 0};
    if (!QDBusConnection::sessionBus().isConnected()) {
        qCDebug(lcScreen) << "portal: no session bus:" << QDBusConnection::sessionBus().lastError().message();
        m_offer.reach = PortalOffer::Reach::Missing;
        m_offer.missing = QStringLiteral("сеансовая шина D-Bus недоступна");
        // Answered from the event loop, as a probe over the bus would be.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT answered(m_offer); }, Qt::QueuedConnection);
        return;
    }
    // One for each query below; partAnswered() counts it down from 2 to 0, and until then
    // isAsking() keeps a second probe from starting.
    m_pending = 2;
    // Get takes the interface and a property name, while GetAll takes the interface alone and
    // brings the version and the cursor modes in one reply.
    query(QStringLiteral("Get"), portal::screenshotInterface, {QStringLiteral("version")},
          &PortalProbe::takeScreenshot);
    query(QStringLiteral("GetAll"), portal::screenCastInterface, {}, &PortalProbe::takeScreenCast);
}

void PortalProbe::query(const QString &method, const QString &interface, const QStringList &extra,
                        void (PortalProbe::*take)(const QDBusMessage &))
{
    QDBusMessage query = QDBusMessage::createMethodCall(portal::service, portal::path, propertiesInterface, method);
    query << interface;
    for (const QString &argument : extra)
        query << argument;
    // As a child of the probe the watcher goes with it, so a late reply cannot reach a deleted
    // probe.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(query, m_timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, take](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        (this->*take)(w->reply());
        // Comes after the reply is taken, since the last part sends m_offer out.
        partAnswered();
    });
}

// A timeout outweighs every other answer: nothing can be concluded from a portal that is
// still starting.
void PortalProbe::takeScreenshot(const QDBusMessage &answer)
{
    if (isTimeout(answer)) {
        m_offer.reach = PortalOffer::Reach::TimedOut;
        return;
    }
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
        qCDebug(lcScreen) << "portal: no Screenshot portal:" << answer.errorName() << answer.errorMessage();
        // If the ScreenCast query has already timed out, the reach stays TimedOut and the portal
        // can be asked again.
        if (m_offer.reach == PortalOffer::Reach::Answered) {
            m_offer.reach = PortalOffer::Reach::Missing;
            m_offer.missing = QStringLiteral("портал рабочего стола не найден");
        }
        return;
    }
    // Get wraps the value in a variant, which has to be unwrapped before the number can be read.
    m_offer.screenshotVersion = answer.arguments().constFirst().value<QDBusVariant>().variant().toUInt();
}

void PortalProbe::takeScreenCast(const QDBusMessage &answer)
{
    if (isTimeout(answer)) {
        m_offer.reach = PortalOffer::Reach::TimedOut;
        return;
    }
    // Stays empty after an error reply, so both numbers below become 0. The reach is left alone: a
    // portal without a screen cast can still pick a colour.
    QVariantMap properties;
    if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
        answer.arguments().constFirst().value<QDBusArgument>() >> properties;
    m_offer.screenCastVersion = properties.value(QStringLiteral("version")).toUInt();
    m_offer.cursorModes = properties.value(QStringLiteral("AvailableCursorModes")).toUInt();
}

void PortalProbe::partAnswered()
{
    if (--m_pending > 0)
        return;
    qCDebug(lcScreen) << "portal: reach" << int(m_offer.reach) << "Screenshot version" << m_offer.screenshotVersion
                      << "ScreenCast version" << m_offer.screenCastVersion << "cursor modes" << m_offer.cursorModes;
    Q_EMIT answered(m_offer);
}
