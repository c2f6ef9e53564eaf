#!/usr/bin/env bash
# Installs what is missing, builds a Release configuration and starts Pigmora.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

"$root/scripts/ensure-packages.sh" g++ cmake ninja-build qt6-base-dev libgl-dev fonts-dejavu-core fonts-liberation2 \
    qt6-translations-l10n fonts-wine libxcb1-dev libxcb-randr0-dev pkgconf
# Live eyedropper on wlroots desktops.
"$root/scripts/ensure-packages.sh" libwayland-dev wayland-protocols libxkbcommon-dev qt6-wayland

cd "$root"
cmake --preset release
cmake --build --preset release
exec "$root/build/release/src/pigmora"
