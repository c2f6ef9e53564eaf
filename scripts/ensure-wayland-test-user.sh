#!/usr/bin/env bash
# sway refuses to run as root, so the Wayland tests run it as this unprivileged user when
# they themselves run as root. Creates the user once; does nothing for a normal user.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || exit 0
id pigmora-wltest >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin pigmora-wltest
