#!/usr/bin/env bash
# Installs what is missing, builds a Release configuration and starts Pigmora.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

"$root/scripts/ensure-packages.sh" g++ cmake ninja-build qt6-base-dev libgl-dev fonts-dejavu-core fonts-liberation2

cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build/release" --target pigmora
exec "$root/build/release/src/pigmora"
