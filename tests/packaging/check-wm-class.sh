#!/usr/bin/env bash
# Starts the program under Xvfb and checks that its window's class (WM_CLASS) is the one the
# desktop entry names in StartupWMClass, so desktops group the window under the menu entry.
#   check-wm-class.sh PROGRAM DESKTOP_FILE
set -euo pipefail
program="$1"
desktop="$2"
expected="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
[ -n "$expected" ] || { echo "FAIL: $desktop has no StartupWMClass" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
XDG_CONFIG_HOME="$scratch" xvfb-run --auto-servernum bash -c '
    "$1" & pid=$!
    for _ in $(seq 200); do
        if class="$(xprop -name "Pigmora 3.2" WM_CLASS 2>/dev/null)"; then
            kill "$pid"
            echo "$class"
            exit 0
        fi
        sleep 0.1
    done
    kill "$pid"
    exit 1' _ "$program" >"$scratch/class" || { echo "FAIL: no window titled \"Pigmora 3.2\" appeared" >&2; exit 1; }

# xprop prints: WM_CLASS(STRING) = "instance", "class"
class="$(sed -n 's/.*= ".*", "\(.*\)"$/\1/p' "$scratch/class")"
[ "$class" = "$expected" ] || { echo "FAIL: window class \"$class\", desktop entry says \"$expected\"" >&2; exit 1; }
echo "ok: window class $class"
