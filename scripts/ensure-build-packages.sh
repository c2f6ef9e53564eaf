#!/usr/bin/env bash
# Installs what building Pigmora needs, together with the packages named as arguments, in one
# go. run.sh, test.sh and build-deb.sh all start here, so a build dependency is named once.
set -euo pipefail
build_packages=(
    g++ cmake ninja-build pkgconf qt6-base-dev libgl-dev
    # The X11 eyedropper reads the screen through xcb and its RandR extension.
    libxcb1-dev libxcb-randr0-dev
    # Live eyedropper on wlroots desktops: the Wayland client library, protocol code
    # generation and the keymap library.
    libwayland-dev wayland-protocols libxkbcommon-dev
)
exec "$(dirname "${BASH_SOURCE[0]}")/ensure-packages.sh" "${build_packages[@]}" "$@"
