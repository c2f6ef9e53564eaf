#!/usr/bin/env bash
# Installs what building Pigmora needs (build-packages.txt), together with the packages named
# as arguments, in one go.
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
read -ra build_packages <<<"$(sed 's/#.*//' "$here/build-packages.txt" | tr '\n' ' ')"
exec "$here/ensure-packages.sh" "${build_packages[@]}" "$@"
