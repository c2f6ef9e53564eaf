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
    # An X server whose root visual is in blue-green-red order, which Xvfb cannot offer.
    tigervnc-standalone-server
    # A session manager that asks the window to save, xsm.
    x11-session-utils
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
    # The tests on real desktops: a headless GNOME Shell that renders in software, a headless
    # KWin with the service cache tool that its allowances are read through, the desktop portal
    # with both backends (KDE's needs Qt 5's Wayland plugin), the bus tools, and the Python
    # bindings of the drivers and the pattern window; PipeWire as above.
    gnome-shell libgl1-mesa-dri kwin-wayland libkf5service-bin qtwayland5
    xdg-desktop-portal xdg-desktop-portal-gnome xdg-desktop-portal-kde
    dbus-bin libglib2.0-bin dconf-gsettings-backend python3-dbus python3-gi python3-gi-cairo gir1.2-gtk-3.0
    gir1.2-gdkpixbuf-2.0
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
