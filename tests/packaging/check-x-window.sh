#!/usr/bin/env bash
# Starts the program on the X server of DISPLAY (a private one: run it under with-xvfb.sh) and
# checks what the desktop reads from its window: the class (WM_CLASS) must be the one the
# desktop entry names in StartupWMClass, so the taskbar groups the window under the menu
# entry, and the window must carry our icon in its three sizes.
#   check-x-window.sh PROGRAM DESKTOP_FILE
set -euo pipefail
program="$1"
desktop="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
expected="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
[ -n "$expected" ] || fail "$desktop has no StartupWMClass"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
properties="$scratch/properties"
XDG_CONFIG_HOME="$scratch" "$program" &
pid=$!
# The title can appear before the other properties are set: wait for all of them.
for _ in $(seq 200); do
    if xprop -name "Pigmora 3.2" WM_CLASS _NET_WM_ICON >"$properties" 2>/dev/null \
        && grep -q "^WM_CLASS(STRING)" "$properties" && grep -q "^_NET_WM_ICON(CARDINAL)" "$properties"; then
        break
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
kill $pid 2>/dev/null && wait $pid || true
grep -q "^_NET_WM_ICON(CARDINAL)" "$properties" || fail "no window titled \"Pigmora 3.2\" appeared"

# xprop prints: WM_CLASS(STRING) = "instance", "class"
class="$(sed -n 's/^WM_CLASS.*= ".*", "\(.*\)"$/\1/p' "$properties")"
[ "$class" = "$expected" ] || fail "window class \"$class\", desktop entry says \"$expected\""
icons="$(grep -o 'Icon ([0-9]* x [0-9]*)' "$properties" | tr '\n' ' ')"
[ "$icons" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) " ] || fail "window icons: ${icons:-none}"
echo "ok: window class $class, $icons"
