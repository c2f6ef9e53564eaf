#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Besides the build tools: the program's faces and translations, and what the tests run.
packages=(
    fonts-dejavu-core fonts-liberation2 qt6-translations-l10n fonts-wine
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang-format-14 clazy git dbus-daemon x11-xserver-utils
    openbox xdotool
    # The pick's test reads the pointer's picture through XFixes.
    libxcb-xfixes0-dev
    # Desktop integration and the .deb: the validators, dpkg-shlibdeps and file for CPack,
    # lintian, groff for the man page, xprop for the window class.
    desktop-file-utils appstream dpkg-dev file lintian groff-base x11-utils
    # The wlroots eyedropper's tests: Qt's Wayland plugin and a headless sway.
    qt6-wayland sway grim wtype
    # The clipboard a pick's code stays on, read back after the program ended.
    xclip wl-clipboard
    # The window as a screen reader reads it: the accessibility bus and its registry, and the
    # Python bindings a screen reader reads it with.
    at-spi2-core dbus python3-pyatspi
    # The screen cast's test: a PipeWire daemon of its own, pw-dump, and the session manager
    # that links the program's stream to the fake desktop's.
    pipewire pipewire-bin wireplumber
)
"$root/scripts/ensure-build-packages.sh" "${packages[@]}"
"$root/scripts/ensure-wayland-test-user.sh"

"$root/scripts/check-format.sh"

cd "$root"
cmake --preset test
cmake --build --preset test
# clazy reads the test build's compile commands and generated headers.
"$root/scripts/check-clazy.sh" "$root/build/test"
ctest --preset test
