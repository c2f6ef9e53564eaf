#!/usr/bin/env bash
# Runs a command on a private X server whose one X screen shows two monitors of different
# sizes: A 800x600 at (0,0) and B 640x480 at (800,100). The root is 1440x600, so it holds
# a strip above B and a strip below it that no monitor shows.
# With --session-bus the command also gets a private D-Bus session bus of its own.
# --depth N gives the root a visual of N bits (16, 24 or 30; 24 unless given).
# --room WxH lets `xrandr --fb` grow the root up to WxH.
# --bgr gives the root a 24-bit visual in blue-green-red order: TigerVNC's X server offers one,
# Xvfb none. Its root grows as far as xrandr asks.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

session_bus=false
depth=24
room=1440x600
bgr=false
while [ $# -gt 0 ]; do
    case "$1" in
    --session-bus) session_bus=true; shift ;;
    --bgr) bgr=true; shift ;;
    --depth) depth="$2"; shift 2 ;;
    --room) room="$2"; shift 2 ;;
    *) break ;;
    esac
done

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# -displayfd lets the server take a free display number, so parallel tests never collide.
# -noreset keeps the monitors set below once xrandr disconnects.
if $bgr; then
    Xvnc -displayfd 3 -geometry 1440x600 -depth 24 -pixelformat bgr888 -SecurityTypes None -rfbport -1 \
        -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    output=VNC-0
else
    Xvfb -displayfd 3 -screen 0 "${room}x$depth" -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    output=screen
fi
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
# The program stores its settings; keep them in this run's own folder.
export XDG_CONFIG_HOME="$work/config"

# Xvfb never grows its root beyond the size it started with: start it at the room asked
# for and show a smaller mode.
if ! $bgr && [ "$room" != 1440x600 ]; then
    xrandr --newmode 1440x600 0 1440 0 0 0 600 0 0 0
    xrandr --addmode screen 1440x600
    xrandr --output screen --mode 1440x600 --fb 1440x600
fi
xrandr --setmonitor B 640/162x480/122+800+100 none >/dev/null
xrandr --setmonitor A 800/203x600/152+0+0 "$output" >/dev/null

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
