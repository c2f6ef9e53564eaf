/*
 * Carries one colour pick from the portal's Response signal to the caller's callback. A reply, a
 * failed call and close() all end in finish(), which empties m_done; a set m_done therefore means
 * that the request is still open, and later calls do nothing.
 */
#include "screen/portalrequest.h"

#include "screen/portalnames.h"
#include "screen/portalresponse.h"
#include "screen/screenlog.h"

#include <QDBusArgument>
#include <QDBusMessage>

#include <algorithm>

PortalRequest::PortalRequest(const QDBusConnection &bus, const QString &path, DesktopPicker::Picked done,
                             QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_response(new PortalResponse(
          bus, path, [this](uint response, const QVariantMap &results) { answered(response, results); }, this))
    , m_done(std::move(done))
{ }

void PortalRequest::follow(const QString &path)
{
    if (m_done)
        m_response->follow(path);
}

void PortalRequest::finish(std::optional<QColor> color)
{
    if (!m_done)
        return;
    const DesktopPicker::Picked done = std::move(m_done);
    m_done = nullptr;
    // Deferred because finish() can run inside the response object's own slot, and that object is
    // a child of this one.
    deleteLater();
    Q_EMIT ended();
    done(color);
}

void PortalRequest::close()
{
    if (!m_done)
        return;
    // Sent to the path now listened on, which follow() may have changed from the predicted one.
    m_bus.send(QDBusMessage::createMethodCall(portal::service, m_response->path(), portal::requestInterface,
                                              QStringLiteral("Close")));
    finish(std::nullopt);
}

void PortalRequest::answered(uint response, const QVariantMap &results)
{
    constexpr uint success = 0;
    const QVariant value = results.value(QStringLiteral("color"));
    if (response != success || !value.canConvert<QDBusArgument>()) {
        // 1 when the user cancelled, 2 when the pick ended some other way.
        qCDebug(lcScreen) << "portal: PickColor answered" << response << "with" << results.keys();
        finish(std::nullopt);
        return;
    }
    double red = 0;
    double green = 0;
    double blue = 0;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    const auto channel = [](double v) {
        // Keeps a channel within 0 to 1 before it reaches QColor: 1.02 becomes 1.0 and -0.01
        // becomes 0.
        return static_cast<float>(std::clamp(v, 0.0, 1.0));
    };
    finish(QColor::fromRgbF(channel(red), channel(green), channel(blue)));
}
