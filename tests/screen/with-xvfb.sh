#!/usr/bin/env bash
# Runs a command on a private X server whose one X screen shows two monitors of different
# sizes: A 800x600 at (0,0) and B 640x480 at (800,100). The root is 1440x600, so it holds
# a strip above B and a strip below it that no monitor shows.
# With --session-bus the command also gets a private D-Bus session bus of its own.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

session_bus=false
if [ "${1:-}" = "--session-bus" ]; then
    session_bus=true
    shift
fi

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# -displayfd lets the server take a free display number, so parallel tests never collide.
# -noreset keeps the monitors set below once xrandr disconnects.
Xvfb -displayfd 3 -screen 0 1440x600x24 -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

xrandr --setmonitor B 640/162x480/122+800+100 none >/dev/null
xrandr --setmonitor A 800/203x600/152+0+0 screen >/dev/null

if $session_bus; then
    dbus-daemon --config-file="$here/session-bus.conf" --nofork --print-address=4 4>"$work/bus" 2>"$work/bus.log" &
    pids+=($!)
    for _ in $(seq 100); do
        [ -s "$work/bus" ] && break
        sleep 0.05
    done
    [ -s "$work/bus" ] || { echo "the session bus did not start" >&2; exit 1; }
    DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus")"
    export DBUS_SESSION_BUS_ADDRESS
fi

unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
"$@"
