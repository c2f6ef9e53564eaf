/*
 * Chooses the backend that reads the screen. A value forced through the environment comes first,
 * then the kind of session decides between the Wayland and the X11 choice. Each of those tries its
 * direct backend and falls back to a more general one, so the result is never null.
 */
#include "screen/screenaccess.h"

#include "screen/castscreen.h"
#include "screen/desktop.h"
#include "screen/portalpick.h"
#include "screen/qtscreen.h"
#include "screen/screenlog.h"
#include "screen/wlrscreen.h"
#include "screen/x11screen.h"

namespace {

// wlroots compositors are known by the globals they offer, whatever their name.
std::unique_ptr<ScreenAccess> waylandAccess()
{
    // Null when this compositor cannot be read that way, which leads to the screen cast below.
    if (auto wlroots = WlrScreenAccess::create()) {
        qCDebug(lcScreen) << "using the wlroots screencopy backend";
        return wlroots;
    }
    qCDebug(lcScreen) << "using the desktop portal's screen cast: the compositor offers no wlroots screen access";
    return std::make_unique<CastScreenAccess>();
}

std::unique_ptr<ScreenAccess> liveAccess()
{
    if (desktopProfile().qtOnX11()) {
        if (auto x11 = X11ScreenAccess::create()) {
            qCDebug(lcScreen) << "using the X11 backend";
            return x11;
        }
        qCDebug(lcScreen) << "using Qt's screen grab: the X11 backend cannot read this X server";
    } else {
        qCDebug(lcScreen) << "using Qt's screen grab: the X11 backend needs the xcb platform, not"
                          << desktopProfile().platform;
    }
    return std::make_unique<QtScreenAccess>();
}

} // namespace

std::unique_ptr<ScreenAccess> createScreenAccess()
{
    // A value that matches none of the names below is logged and then ignored, and detection goes
    // on as usual.
    const QByteArray forced = qgetenv("PIGMORA_SCREEN_BACKEND");
    if (!forced.isEmpty())
        qCDebug(lcScreen) << "PIGMORA_SCREEN_BACKEND asks for" << forced;
    if (forced == "portal")
        return std::make_unique<PortalScreenAccess>();
    if (forced == "screencast")
        return std::make_unique<CastScreenAccess>();
    if (forced == "qt")
        return std::make_unique<QtScreenAccess>();
    // Forces the order of attempts rather than the backend: Qt's grab is still used when X11
    // cannot be. "wlroots" likewise can end in the screen cast.
    if (forced == "x11")
        return liveAccess();
    if (forced == "wlroots")
        return waylandAccess();
    if (desktopProfile().kind == DesktopProfile::Kind::Wayland) {
        qCDebug(lcScreen) << "a Wayland session: X11 and Qt's grab would see only X clients";
        return waylandAccess();
    }
    return liveAccess();
}
