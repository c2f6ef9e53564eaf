#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

"$root/scripts/ensure-packages.sh" g++ cmake ninja-build qt6-base-dev libgl-dev fonts-dejavu-core fonts-liberation2 \
    qt6-translations-l10n fonts-wine \
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang-format-14 clazy git \
    libxcb1-dev libxcb-randr0-dev pkgconf dbus-daemon x11-xserver-utils \
    openbox xdotool
# Desktop integration and the .deb: the validators, dpkg-shlibdeps and file for CPack, groff
# for the man page, xprop for the window class.
"$root/scripts/ensure-packages.sh" desktop-file-utils appstream dpkg-dev file groff-base x11-utils
# Live eyedropper on wlroots desktops: protocol code generation, and a headless sway to test it.
"$root/scripts/ensure-packages.sh" libwayland-dev wayland-protocols libxkbcommon-dev qt6-wayland \
    sway grim wtype
"$root/scripts/ensure-wayland-test-user.sh"

"$root/scripts/check-format.sh"

cd "$root"
cmake --preset test
cmake --build --preset test
# clazy reads the test build's compile commands and generated headers.
"$root/scripts/check-clazy.sh" "$root/build/test"
ctest --preset test
