#include "screen/portalrequest.h"

#include "screen/screenlog.h"

#include <QDBusArgument>
#include <QDBusMessage>

#include <algorithm>

namespace {

constexpr QLatin1String portalService("org.freedesktop.portal.Desktop");
constexpr QLatin1String requestInterface("org.freedesktop.portal.Request");

} // namespace

PortalRequest::PortalRequest(const QDBusConnection &bus, const QString &path, DesktopPicker::Picked done,
                             QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_path(path)
    , m_done(std::move(done))
{
    listen(m_path, true);
}

PortalRequest::~PortalRequest()
{
    listen(m_path, false);
}

bool PortalRequest::listen(const QString &path, bool on)
{
    const QString signal = QStringLiteral("Response");
    if (on)
        return m_bus.connect(portalService, path, requestInterface, signal, this, SLOT(onResponse(uint,QVariantMap)));
    return m_bus.disconnect(portalService, path, requestInterface, signal, this, SLOT(onResponse(uint,QVariantMap)));
}

void PortalRequest::follow(const QString &path)
{
    if (path == m_path || !m_done)
        return;
    listen(m_path, false);
    m_path = path;
    listen(m_path, true);
}

void PortalRequest::finish(std::optional<QColor> color)
{
    if (!m_done)
        return;
    const DesktopPicker::Picked done = std::move(m_done);
    m_done = nullptr;
    deleteLater();
    done(color);
}

void PortalRequest::close()
{
    if (!m_done)
        return;
    m_bus.send(QDBusMessage::createMethodCall(portalService, m_path, requestInterface, QStringLiteral("Close")));
    finish(std::nullopt);
}

void PortalRequest::onResponse(uint response, const QVariantMap &results)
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
        return static_cast<float>(std::clamp(v, 0.0, 1.0));
    };
    finish(QColor::fromRgbF(channel(red), channel(green), channel(blue)));
}
