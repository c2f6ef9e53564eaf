#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR source-path=SCRIPTDIR/gnome
# `pigmora --pick` on a headless GNOME Shell or KWin, through the real Screenshot portal and
# the desktop's own picker: a click prints the code of the pixel clicked and ends with status
# 0; Escape prints nothing and ends with status 1.
#   pick-command.sh gnome|kde PIGMORA
set -euo pipefail
# shellcheck source=gnome/headless-gnome.sh
source "$(dirname "${BASH_SOURCE[0]}")/$1/headless-$1.sh"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

desktop_start
desktop_show_pattern
desktop_install_program "$2"

# The portal hands the pick to the desktop's own picker; a click before that picker is up
# would land on the window below.
desktop_spawn bus-monitor dbus-monitor --session \
    "interface='${desktop_picker_call[0]}',member='${desktop_picker_call[1]}'"
picker_calls() { grep -c "member=${desktop_picker_call[1]}\$" "$desktop_work/logs/bus-monitor.out" || true; }
picker_called_after() { [ "$(picker_calls)" -gt "$1" ]; }
wait_for 10 grep -q NameAcquired "$desktop_work/logs/bus-monitor.out" || fail "dbus-monitor did not start"

# pick NAME ACTION...: `pigmora --pick`; once the desktop's picker is up, the driver does ACTION.
# Leaves the program's status in `status` and what it printed in `printed`.
pick() {
    local name="$1" calls_before
    shift
    calls_before="$(picker_calls)"
    desktop_spawn "$name" env "${program_environment[@]}" QT_QPA_PLATFORM=wayland "$program" --pick
    wait_for 20 picker_called_after "$calls_before" || fail "$name: the desktop's picker was not called"
    sleep 0.5
    driver "$@"
    wait_for 20 desktop_ended "$name" || fail "$name: pigmora --pick did not end"
    status=0
    wait "${desktop_pids[$name]}" || status=$?
    printed="$(cat "$desktop_work/logs/$name.out")"
    echo "$name: status $status, printed '$printed'"
}

# Red, green and blue all differ here, so that swapped channels show.
x=1001
y=517
expected="$(driver pixel "$x" "$y" | tr a-f A-F)"
pick click-pick click "$x" "$y"
[ "$status" -eq 0 ] || fail "a click ended the pick with status $status"
[ "$printed" = "$expected" ] || fail "a click at $x,$y printed '$printed', not the pixel's code $expected"

pick escape-pick key Escape
[ "$status" -eq 1 ] || fail "Escape ended the pick with status $status"
[ -z "$printed" ] || fail "Escape printed '$printed'"
echo "ok"
