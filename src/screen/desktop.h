#pragma once

#include <QByteArray>
#include <QString>

// What the program knows of the desktop session it runs in, learnt once: every part that
// depends on the desktop takes it from here rather than reading the environment itself.
struct DesktopProfile
{
    enum class Kind { X11, Wayland, Unknown };

    // The session: an X client under XWayland runs on a Wayland desktop, and platforms that
    // show nothing (offscreen) go by the session's displays.
    Kind kind = Kind::Unknown;
    // Qt's platform plugin, as QGuiApplication names it.
    QString platform;
    // The display the session's own programs are reached on: the Wayland display's name on
    // Wayland, the X display's on X11.
    QByteArray display;
    // A WAYLAND_DISPLAY that nothing answers on: left over from another session (a terminal
    // opened elsewhere, ssh -X, a container). It does not make the session a Wayland one.
    QByteArray staleWaylandDisplay;

    bool qtOnWayland() const { return platform.startsWith(QLatin1String("wayland")); }
    bool qtOnX11() const { return platform == QLatin1String("xcb"); }
};

// The facts a profile is decided from.
struct DesktopFacts
{
    QString platform;
    QByteArray waylandDisplay;
    // Whether a client can connect to waylandDisplay's socket.
    bool waylandAnswers = false;
    QByteArray x11Display;
};

DesktopProfile profileOf(const DesktopFacts &facts);

// This process's profile, from Qt's platform and the session's displays: decided once the
// QGuiApplication is made. Before that (the pick takes its lock first) it is worked out
// afresh from the displays alone, with no platform.
DesktopProfile desktopProfile();
