#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR source-path=SCRIPTDIR/gnome
# The window's live eyedropper on a headless desktop through the real ScreenCast portal,
# PipeWire and the desktop's sharing dialog, on a desktop whose folder knows that dialog
# (sharingdialog.py): on one monitor (live_eyedropper.py), or on two monitors side by side,
# 2560x1600 at scale 2 and 1280x800 at scale 1, the second one primary
# (eyedropper_two_monitors.py). KWin's virtual outputs cannot serve: their screen casts carry
# the pointer but never a picture.
#   live-eyedropper.sh gnome PIGMORA [two-monitors]
set -euo pipefail
# shellcheck source=gnome/headless-gnome.sh
source "$(dirname "${BASH_SOURCE[0]}")/$1/headless-$1.sh"

test_script=live_eyedropper.py
if [ "${3:-}" = two-monitors ]; then
    desktop_monitors=(2560x1600@2 1280x800@1)
    desktop_primary=1
    test_script=eyedropper_two_monitors.py
fi
desktop_start
desktop_show_pattern
desktop_install_program "$2"
desktop_spawn live-eyedropper env "${program_environment[@]}" \
    /usr/bin/python3 "$desktop_work/bin/$test_script" "$program" "$desktop_work/logs"
status=0
wait "${desktop_pids[live-eyedropper]}" || status=$?
cat "$desktop_work/logs/live-eyedropper.out" "$desktop_work/logs/live-eyedropper.log"
exit "$status"
