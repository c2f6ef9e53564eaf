#!/usr/bin/env bash
# Installs what is missing, builds a Release configuration and starts Pigmora.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Besides the build tools: Qt's Russian texts, the faces the layout is made for, and Qt's
# Wayland plugin so Wayland sessions run it natively.
"$root/scripts/ensure-build-packages.sh" fonts-dejavu-core fonts-liberation2 qt6-translations-l10n fonts-wine \
    qt6-wayland

cd "$root"
cmake --preset release
cmake --build --preset release
exec "$root/build/release/src/pigmora"
