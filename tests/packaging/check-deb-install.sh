#!/usr/bin/env bash
# Installs the .deb with dpkg into a throwaway root that holds only a minimal Debian and the
# package's Depends, as `apt-get install --no-install-recommends` would leave it, starts the
# installed program there under Xvfb and waits for its window. A file the program needs at
# start that only a recommended package brings shows up as a program that does not start.
# Needs root (see throwaway-root.sh).
#   check-deb-install.sh DEB
set -euo pipefail
deb="$(realpath "$1")"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/throwaway-root.sh"
throwaway_root_or_skip "installing into a throwaway root"

make_root "$root" "$(dpkg-deb --field "$deb" Pre-Depends),$(dpkg-deb --field "$deb" Depends)"
dpkg --root="$root" --log="$root/var/log/dpkg.log" --install "$deb" >"$scratch/dpkg.log" 2>&1 \
    || { cat "$scratch/dpkg.log"; fail "dpkg could not install the package with only its dependencies"; }

# The program runs inside the root, on an X server outside it.
xvfb-run --auto-servernum bash -c '
    root="$1"
    cp "$XAUTHORITY" "$root/tmp/xauthority"
    "$2" "$root" DISPLAY="$DISPLAY" XAUTHORITY=/tmp/xauthority /usr/bin/pigmora >"$root/tmp/pigmora.log" 2>&1 &
    pid=$!
    trap "kill $pid 2>/dev/null; wait $pid" EXIT
    for _ in $(seq 300); do
        xprop -name "Pigmora 3.2" WM_CLASS 2>/dev/null | grep -q "^WM_CLASS(STRING)" && exit 0
        kill -0 $pid 2>/dev/null || exit 1
        sleep 0.1
    done
    exit 1' _ "$root" "$(dirname "$0")/in-root.sh" || { cat "$root/tmp/pigmora.log"; fail "the installed program showed no window"; }
echo "ok: installed with ${#packages[@]} packages (no Recommends) and started"
