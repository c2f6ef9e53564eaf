#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration and packs it as build/deb/pigmora_*.deb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# dpkg-dev and file let CPack work out the package's library dependencies.
"$root/scripts/ensure-build-packages.sh" dpkg-dev file

cd "$root"
cmake --workflow --preset deb
ls "$root"/build/deb/*.deb
