#!/usr/bin/env bash
# Runs a command with an accessibility bus of its own, as a desktop with a screen reader
# has: the accessibility bus launcher on the session bus (start this script under
# screen/with-xvfb.sh --session-bus), and Qt told to serve it with no screen reader running.
set -euo pipefail

[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "no private session bus" >&2; exit 1; }

launcher=/usr/libexec/at-spi-bus-launcher
"$launcher" --launch-immediately &
launcher_pid=$!
trap 'kill "$launcher_pid" 2>/dev/null || true' EXIT

bus_is_up() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null \
        | grep -q 'string "unix'
}
for _ in $(seq 200); do
    bus_is_up && break
    sleep 0.05
done
bus_is_up || { echo "the accessibility bus did not start" >&2; exit 1; }

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
