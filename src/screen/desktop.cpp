/*
 * Decides whether the process runs in a Wayland or an X11 session. The facts are first gathered
 * from Qt and the environment, then turned into a profile by a function that reads nothing but
 * those facts. Once a QGuiApplication exists, the first answer is kept for the rest of the run.
 */
#include "screen/desktop.h"

#include "screen/screenlog.h"

#include <QGuiApplication>

#include <wayland-client.h>

namespace {

// Connecting is all it takes: a display whose compositor is gone refuses the connection.
// A WAYLAND_SOCKET handed over by the compositor is taken as answering, since a connection
// would use it up.
bool waylandDisplayAnswers(const QByteArray &name)
{
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return true;
    wl_display *display = wl_display_connect(name.constData());
    if (!display)
        return false;
    wl_display_disconnect(display);
    return true;
}

DesktopFacts factsOfThisProcess()
{
    DesktopFacts facts;
    facts.platform = QGuiApplication::platformName();
    facts.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    facts.x11Display = qgetenv("DISPLAY");
    const bool qtOnWayland = facts.platform.startsWith(QLatin1String("wayland"));
    // Qt running on Wayland is proof enough, so the trial connection is made only for another
    // platform and a name that is set.
    facts.waylandAnswers =
        qtOnWayland || (!facts.waylandDisplay.isEmpty() && waylandDisplayAnswers(facts.waylandDisplay));
    return facts;
}

} // namespace

DesktopProfile profileOf(const DesktopFacts &facts)
{
    DesktopProfile profile;
    profile.platform = facts.platform;
    const bool wayland = profile.qtOnWayland() || (!facts.waylandDisplay.isEmpty() && facts.waylandAnswers);
    // An unanswered name is kept here and the choice below moves on to X11. With platform xcb,
    // WAYLAND_DISPLAY=wayland-1 unanswered and DISPLAY=:0, the kind is X11, the display :0 and the
    // stale name wayland-1.
    if (!facts.waylandDisplay.isEmpty() && !wayland)
        profile.staleWaylandDisplay = facts.waylandDisplay;
    if (wayland) {
        profile.kind = DesktopProfile::Kind::Wayland;
        profile.display = facts.waylandDisplay;
    } else if (profile.qtOnX11() || !facts.x11Display.isEmpty()) {
        profile.kind = DesktopProfile::Kind::X11;
        profile.display = facts.x11Display;
    }
    return profile;
}

DesktopProfile desktopProfile()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return profileOf(factsOfThisProcess());
    static const DesktopProfile profile = [] {
        const DesktopProfile decided = profileOf(factsOfThisProcess());
        qCDebug(lcScreen) << "desktop: platform" << decided.platform << "kind" << int(decided.kind) << "display"
                          << decided.display << "stale Wayland display" << decided.staleWaylandDisplay;
        return decided;
    }();
    return profile;
}
