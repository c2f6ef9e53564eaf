#include "screen/desktop.h"

#include <QGuiApplication>

Desktop sessionDesktop()
{
    const QString platform = QGuiApplication::platformName();
    const bool waylandSession = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (platform.startsWith(QLatin1String("wayland")))
        return Desktop::Wayland;
    if (platform == QLatin1String("xcb"))
        return waylandSession ? Desktop::Wayland : Desktop::X11;
    if (waylandSession)
        return Desktop::Wayland;
    return qEnvironmentVariableIsSet("DISPLAY") ? Desktop::X11 : Desktop::Unknown;
}
