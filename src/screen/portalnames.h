#pragma once

#include "screen/desktop.h"

#include <QDBusConnection>
#include <QLatin1String>
#include <QString>
#include <QWindow>

// The desktop portal's well-known names on the session bus.
namespace portal {

constexpr QLatin1String service("org.freedesktop.portal.Desktop");
constexpr QLatin1String path("/org/freedesktop/portal/desktop");
constexpr QLatin1String requestInterface("org.freedesktop.portal.Request");
constexpr QLatin1String screenCastInterface("org.freedesktop.portal.ScreenCast");
constexpr QLatin1String screenshotInterface("org.freedesktop.portal.Screenshot");

// The ScreenCast cursor mode (a bit flag) that sends the pointer as the stream's metadata.
constexpr uint cursorAsMetadata = 4;

// Request objects live under the caller's unique name with ':' dropped and '.' as '_'.
inline QString requestPath(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return path + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// The identifier the portal places its dialogs above `window` by; Qt gives none for
// Wayland windows.
inline QString parentWindowId(QWindow *window)
{
    if (window && desktopProfile().qtOnX11())
        return QStringLiteral("x11:") + QString::number(window->winId(), 16);
    return {};
}

} // namespace portal
