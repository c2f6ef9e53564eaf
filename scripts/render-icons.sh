#!/usr/bin/env bash
# Renders the program icon's PNG sizes from its SVG. Run after editing resources/icons/pigmora.svg
# and commit the results: the build then needs no SVG renderer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/ensure-packages.sh" librsvg2-bin

icons="$root/resources/icons"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" "$icons/pigmora.svg" --output "$icons/pigmora-$size.png"
done
