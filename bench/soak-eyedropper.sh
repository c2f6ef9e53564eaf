#!/usr/bin/env bash
# Holds the eyedropper's button down for a while (five minutes by default) in the release
# program on a private X server, moving the pointer over both monitors, and reports the
# program's resident memory at the start and at the end of sampling. A colourful picture
# (ImageMagick, Debian package imagemagick) fills the desktop so that each tick sees new
# colours.
#   cmake --preset release && cmake --build --preset release
#   bench/soak-eyedropper.sh [seconds] [program]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-300}"
program="${2:-$root/build/release/src/pigmora}"
[ -x "$program" ] || { echo "no program at $program; build the release preset first" >&2; exit 1; }

exec "$root/tests/screen/with-xvfb.sh" bash -s "$seconds" "$program" <<'INNER'
set -euo pipefail
seconds="$1"
program="$2"
picture="$(mktemp --suffix=.png)"
convert -size 1440x600 -seed 1 plasma:fractal "$picture"
display -geometry +0+0 "$picture" &
backdrop=$!
"$program" &
pid=$!
trap 'kill "$pid" "$backdrop" 2>/dev/null || true; rm -f "$picture"' EXIT
window="$(xdotool search --sync --name '^Pigmora 3\.2$' | head -n1)"
xdotool windowmove --sync "$window" 0 0
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }

# The grab button's centre in the window.
xdotool mousemove --window "$window" 349 129
xdotool mousedown 1
sleep 5
start="$(rss)"
end_time=$((SECONDS + seconds))
x=0
while [ "$SECONDS" -lt "$end_time" ]; do
    x=$(((x + 37) % 1440))
    xdotool mousemove "$x" $(((x * 7) % 600))
    sleep 0.2
done
end="$(rss)"
xdotool mouseup 1
echo "resident memory while sampling: start ${start} kB, end ${end} kB, growth $((end - start)) kB over ${seconds} s"
INNER
