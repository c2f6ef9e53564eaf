#!/usr/bin/env bash
# Installs the .deb with dpkg into a throwaway root that holds only a minimal Debian and the
# package's Depends, as `apt-get install --no-install-recommends` would leave it, starts the
# installed program there on a private X server and waits for its window. A file the program needs at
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

# The program runs inside the root, on the X server of DISPLAY outside it (a private one: run
# this under with-xvfb.sh), reached through its abstract socket.
"$(dirname "$0")/in-root.sh" "$root" DISPLAY="$DISPLAY" /usr/bin/pigmora >"$root/tmp/pigmora.log" 2>&1 &
pid=$!
shown=false
for _ in $(seq 300); do
    if xprop -name "Pigmora 3.2" WM_CLASS 2>/dev/null | grep -q "^WM_CLASS(STRING)"; then
        shown=true
        break
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
kill $pid 2>/dev/null && wait $pid || true
$shown || { cat "$root/tmp/pigmora.log"; fail "the installed program showed no window"; }
echo "ok: installed with ${#packages[@]} packages (no Recommends) and started"
