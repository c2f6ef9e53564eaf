#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR source-path=SCRIPTDIR/gnome
# The window's live eyedropper on a headless desktop through the real ScreenCast portal,
# PipeWire and the desktop's sharing dialog (see live_eyedropper.py), on a desktop whose folder
# knows that dialog (sharingdialog.py). KWin's virtual outputs cannot serve: their screen casts
# carry the pointer but never a picture.
#   live-eyedropper.sh gnome PIGMORA
set -euo pipefail
# shellcheck source=gnome/headless-gnome.sh
source "$(dirname "${BASH_SOURCE[0]}")/$1/headless-$1.sh"

desktop_start
desktop_show_pattern
desktop_install_program "$2"
desktop_spawn live-eyedropper env "${program_environment[@]}" \
    /usr/bin/python3 "$desktop_work/bin/live_eyedropper.py" "$program" "$desktop_work/logs"
status=0
wait "${desktop_pids[live-eyedropper]}" || status=$?
cat "$desktop_work/logs/live-eyedropper.out" "$desktop_work/logs/live-eyedropper.log"
exit "$status"
