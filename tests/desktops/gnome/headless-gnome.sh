# shellcheck shell=bash
# shellcheck source-path=SCRIPTDIR
# Sourced by the GNOME tests: a headless GNOME Shell session of the test's own, with a stand-in
# system bus, a session bus, PipeWire and WirePlumber, and the real desktop portal with its
# GNOME backend, on one virtual monitor of 1280x800 or the monitors a test names. The desktop's
# user gets copies of the helpers beside this file in bin/ of the work folder, since it may not
# be able to read the source tree. Skips the test (status 77) when the desktop cannot run here.

gnome_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../desktop-session.sh
source "$gnome_here/../desktop-session.sh"

# Clients find the compositor by its socket's name in the runtime folder; GNOME's programs
# and the portal learn from the others which desktop this is.
desktop_extra_environment=(WAYLAND_DISPLAY=wayland-0 XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome
    XDG_SESSION_TYPE=wayland GSETTINGS_BACKEND=dconf NO_AT_BRIDGE=1)

# The virtual monitors from left to right as WIDTHxHEIGHT@SCALE, and the index of the one that
# gets the top bar and the dialogs.
desktop_monitors=(1280x800@1)
desktop_primary=0

gnome_require() {
    desktop_require gnome-shell dbus-daemon dbus-monitor gdbus gsettings pipewire wireplumber setsid \
        /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome /usr/bin/python3
    local bindings="import dbus, gi; gi.require_version('Gtk', '3.0'); gi.require_version('GdkPixbuf', '2.0')"
    /usr/bin/python3 -c "$bindings; gi.require_foreign('cairo')" 2>/dev/null \
        || desktop_skip "Python's D-Bus, GTK 3, GdkPixbuf or cairo bindings are not installed"
}

# The D-Bus call with which the desktop's own colour picker opens for the portal.
# shellcheck disable=SC2034 # read by the tests
desktop_picker_call=(org.gnome.Shell.Screenshot PickColor)

# driver ARGS: the input and screenshot driver (driver.py) as the desktop's user.
driver() {
    as_desktop_user /usr/bin/python3 "$desktop_work/bin/driver.py" "$@"
}

gnome_fail_start() {
    echo "$1; the last lines of $desktop_work/logs/$2.log:" >&2
    tail -n 20 "$desktop_work/logs/$2.log" >&2
    exit "${3:-1}"
}

shell_answers() {
    kill -0 "${desktop_pids[shell]}" && as_desktop_user gdbus call --session --timeout 5 --dest org.gnome.Shell \
        --object-path /org/gnome/Shell --method org.freedesktop.DBus.Properties.Get org.gnome.Shell ShellVersion
}

portal_answers() {
    as_desktop_user gdbus call --session --timeout 5 --dest org.freedesktop.portal.Desktop \
        --object-path /org/freedesktop/portal/desktop --method org.freedesktop.DBus.Properties.Get \
        org.freedesktop.portal.Screenshot version
}

# Starts the desktop in a work folder of its own. Returns 1 when the shell stalls as it starts,
# and ends the test when anything else goes wrong.
gnome_start_once() {
    desktop_make_work
    desktop_install_helpers "$gnome_here"/*.py

    desktop_start_buses || gnome_fail_start "the buses did not start" session-bus

    # Read by the shell as it starts (dconf is started on the session bus for them). The hot
    # corner's pointer barrier would stop the driver's moves through the corner, and the
    # banner that says the screen cannot lock would cover the primary monitor's top while no
    # key is pressed. mutter's logical layout, where a monitor covers its size divided by its
    # scale on the desktop, is the one GNOME uses when fractional scaling is on.
    local setting
    for setting in "desktop.interface enable-animations false" \
        "desktop.interface enable-hot-corners false" \
        "desktop.screensaver lock-enabled false" \
        "desktop.session idle-delay 0" \
        "desktop.notifications show-banners false" \
        "mutter experimental-features ['scale-monitor-framebuffer']"; do
        # shellcheck disable=SC2086 # schema, key and value
        as_desktop_user gsettings set org.gnome.$setting
    done

    desktop_start_pipewire || gnome_fail_start "PipeWire did not start" pipewire

    local monitor monitors=() scales=()
    for monitor in "${desktop_monitors[@]}"; do
        monitors+=(--virtual-monitor "${monitor%@*}")
        scales+=("${monitor#*@}")
    done
    desktop_spawn shell gnome-shell --headless --wayland --no-x11 --wayland-display wayland-0 "${monitors[@]}"
    if ! wait_for 60 shell_answers; then
        # A shell that cannot start here (no rendering, no way to run as the user) is no fault
        # of the program's.
        kill -0 "${desktop_pids[shell]}" 2>/dev/null || gnome_fail_start "skipped: gnome-shell cannot run here" shell 77
        return 1
    fi

    desktop_spawn portal-gnome /usr/libexec/xdg-desktop-portal-gnome
    desktop_spawn portal /usr/libexec/xdg-desktop-portal
    wait_for 30 portal_answers || gnome_fail_start "the desktop portal did not answer" portal
    driver arrange "$desktop_primary" "${scales[@]}" || gnome_fail_start "mutter refused the monitors' layout" shell
    driver leave-overview
}

desktop_start() {
    gnome_require
    trap desktop_finish EXIT
    trap 'exit 1' INT TERM
    gnome_start_once && return 0
    # Now and then, mostly on a busy machine, the shell stops for two minutes as it starts,
    # before it answers on the bus; a desktop started afresh comes up in time.
    echo "gnome-shell stalled as it started; a new desktop starts. The last lines of its log:" >&2
    tail -n 3 "$desktop_work/logs/shell.log" >&2
    desktop_stop
    desktop_unmount || true
    rm -rf --one-file-system "$desktop_work"
    gnome_start_once || gnome_fail_start "gnome-shell stalled again as it started" shell
}

# The desktop pattern over the whole screen, waited for.
desktop_show_pattern() {
    desktop_spawn pattern /usr/bin/python3 "$desktop_work/bin/pattern.py"
    wait_for 20 driver check-pattern || gnome_fail_start "the pattern did not appear" pattern
}
