#!/usr/bin/env bash
# Takes docs/screenshot.png, the picture of the window in the README and the metainfo: Pigmora
# under Xvfb with a fresh config folder, after "Случайно" and the HTML Hex format (Ctrl+H).
#   scripts/screenshot.sh [PROGRAM]    (default: the release build, built when missing)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/ensure-packages.sh" xvfb xauth xdotool imagemagick

program="${1:-}"
if [ -z "$program" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release
    program="$root/build/release/src/pigmora"
fi

config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME="$config" xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" bash -c '
    set -euo pipefail
    "$1" & pid=$!
    trap "kill $pid" EXIT
    window="$(xdotool search --sync --onlyvisible --name "^Pigmora 3.2\$" | head -n 1)"
    xdotool mousemove --window "$window" 364 43 click 1   # the button "Случайно"
    xdotool key ctrl+h                                    # the code as HTML Hex
    xdotool mousemove 0 0                                 # no tooltip in the picture
    sleep 1
    import -window "$window" -strip "png:$2"' _ "$program" "$root/docs/screenshot.png"
echo "wrote docs/screenshot.png"
