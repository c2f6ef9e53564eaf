# shellcheck shell=bash
# shellcheck source-path=SCRIPTDIR
# Sourced by the KDE tests: a headless KWin of the test's own (its virtual backend, one screen of
# 1280x800, no Plasma shell), with a stand-in system bus, a session bus, PipeWire and
# WirePlumber, and the real desktop portal with its KDE backend. Skips the test (status 77)
# when the desktop cannot run here.

kwin_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../desktop-session.sh
source "$kwin_here/../desktop-session.sh"

# Clients find the compositor by its socket's name in the runtime folder; the portal learns
# from the others which desktop this is.
desktop_extra_environment=(WAYLAND_DISPLAY=wayland-0 XDG_CURRENT_DESKTOP=KDE XDG_SESSION_DESKTOP=KDE
    XDG_SESSION_TYPE=wayland NO_AT_BRIDGE=1)

kwin_portal=(/usr/lib/*/libexec/xdg-desktop-portal-kde)

kwin_require() {
    desktop_require kwin_wayland kbuildsycoca5 dbus-daemon dbus-monitor gdbus pipewire wireplumber setsid \
        /usr/libexec/xdg-desktop-portal "${kwin_portal[0]}" /usr/bin/python3
    local bindings="import dbus, gi; gi.require_version('Gtk', '3.0'); gi.require_version('GdkPixbuf', '2.0')"
    /usr/bin/python3 -c "$bindings; gi.require_foreign('cairo')" 2>/dev/null \
        || desktop_skip "Python's D-Bus, GTK 3, GdkPixbuf or cairo bindings are not installed"
}

# The D-Bus call with which the desktop's own colour picker opens for the portal.
# shellcheck disable=SC2034 # read by the tests
desktop_picker_call=(org.kde.kwin.ColorPicker pick)

# driver ARGS: the input and screenshot driver (driver.py) as the desktop's user.
driver() {
    as_desktop_user /usr/bin/python3 "$desktop_work/bin/driver.py" "$@"
}

kwin_fail_start() {
    echo "$1; the last lines of $desktop_work/logs/$2.log:" >&2
    tail -n 20 "$desktop_work/logs/$2.log" >&2
    exit "${3:-1}"
}

kwin_answers() {
    kill -0 "${desktop_pids[kwin]}" && as_desktop_user gdbus call --session --timeout 5 --dest org.kde.KWin \
        --object-path /KWin --method org.freedesktop.DBus.Properties.Get org.kde.KWin showingDesktop
}

portal_answers() {
    as_desktop_user gdbus call --session --timeout 5 --dest org.freedesktop.portal.Desktop \
        --object-path /org/freedesktop/portal/desktop --method org.freedesktop.DBus.Properties.Get \
        org.freedesktop.portal.Screenshot version
}

# KWin offers fake input and its screenshots only to a program whose desktop entry's Exec is
# that program and names them. KWin takes the first entry it finds for an executable, and
# Debian ships one for Python that names nothing; an entry of the same file name replaces it.
kwin_allow_driver() {
    local python applications="$desktop_work/home/data/applications"
    python="$(readlink -f /usr/bin/python3)"
    as_desktop_user mkdir -p "$applications"
    as_desktop_user tee "$applications/${python##*/}.desktop" >/dev/null <<EOF
[Desktop Entry]
Type=Application
Name=Test desktop driver
Exec=$python
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
EOF
    # KWin reads desktop entries through the service cache.
    as_desktop_user kbuildsycoca5 --noincremental >"$desktop_work/logs/kbuildsycoca5.log" 2>&1
}

desktop_start() {
    kwin_require
    desktop_make_work
    trap desktop_finish EXIT
    trap 'exit 1' INT TERM
    desktop_install_helpers "$kwin_here"/*.py
    # The installed KWin carries the file capability cap_sys_resource, and where that is not in
    # the bounding set the kernel refuses to run it. A copy carries none.
    install -m 755 "$(command -v kwin_wayland)" "$desktop_work/bin/kwin_wayland"

    desktop_start_buses || kwin_fail_start "the buses did not start" session-bus
    # KWin offers screen casts only when PipeWire runs as it starts.
    desktop_start_pipewire || kwin_fail_start "PipeWire did not start" pipewire
    kwin_allow_driver
    desktop_spawn kwin "$desktop_work/bin/kwin_wayland" --virtual --width 1280 --height 800 --socket wayland-0
    if ! wait_for 60 kwin_answers; then
        kill -0 "${desktop_pids[kwin]}" 2>/dev/null || kwin_fail_start "skipped: KWin cannot run here" kwin 77
        kwin_fail_start "KWin did not answer on the bus" kwin
    fi
    desktop_spawn portal-kde "${kwin_portal[0]}"
    desktop_spawn portal /usr/libexec/xdg-desktop-portal
    wait_for 30 portal_answers || kwin_fail_start "the desktop portal did not answer" portal
}

# The desktop pattern over the whole screen, waited for.
desktop_show_pattern() {
    desktop_spawn pattern /usr/bin/python3 "$desktop_work/bin/pattern.py"
    wait_for 20 driver check-pattern || kwin_fail_start "the pattern did not appear" pattern
}
