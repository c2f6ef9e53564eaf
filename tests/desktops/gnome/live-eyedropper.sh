#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The window's live eyedropper on a headless GNOME Shell through the real ScreenCast portal,
# PipeWire and GNOME's sharing dialog (see live_eyedropper.py).
#   live-eyedropper.sh PIGMORA
set -euo pipefail
# shellcheck source=headless-gnome.sh
source "$(dirname "${BASH_SOURCE[0]}")/headless-gnome.sh"

desktop_start
desktop_show_pattern
desktop_install_program "$1"
desktop_spawn live-eyedropper env "${program_environment[@]}" \
    /usr/bin/python3 "$desktop_work/bin/live_eyedropper.py" "$program" "$desktop_work/logs"
status=0
wait "${desktop_pids[live-eyedropper]}" || status=$?
cat "$desktop_work/logs/live-eyedropper.out" "$desktop_work/logs/live-eyedropper.log"
exit "$status"
