#!/usr/bin/env bash
# The program as a command: --help and --version print and succeed without any display, a
# command line it cannot read ends with status 2 and names the culprit on standard error,
# without reaching for a display (which is not there to reach), and the window and the pick
# without a usable display end with status 1 and a message.
#   check-command-line.sh PROGRAM VERSION
set -uo pipefail
program="$1"
version="$2"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Runs the program with no display of any kind; sets status, and the output in out and err.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$scratch/config" \
        timeout 30 "$program" "$@" >"$scratch/out" 2>"$scratch/err"
    status=$?
    out="$(cat "$scratch/out")"
    err="$(cat "$scratch/err")"
}

run --help
[ "$status" -eq 0 ] || fail "--help: status $status, standard error: $err"
for option in --help --version --colour --color --pick --format --copy; do
    grep -Fq -- "$option" <<<"$out" || fail "--help does not name $option"
done
# Qt's own lines come from its Russian translation, loaded before the parse as for the window.
grep -Fq "Displays help on commandline options." <<<"$out" && fail "--help prints Qt's own texts in English"

run --version
[ "$status" -eq 0 ] || fail "--version: status $status, standard error: $err"
[ "$out" = "pigmora $version" ] || fail "--version printed \"$out\", not \"pigmora $version\""

while read -r culprit arguments; do
    # shellcheck disable=SC2086 # the arguments are words on purpose
    run $arguments
    [ "$status" -eq 2 ] || fail "$arguments: status $status, not 2"
    grep -Fq -- "$culprit" <<<"$err" || fail "$arguments: standard error does not name $culprit: $err"
    [ -z "$out" ] || fail "$arguments: printed on standard output: $out"
done <<'CASES'
bogus --bogus
«hex» --pick --format hex
--copy --copy
--format --format cmyk
--colour --pick --colour #FF8000
nonsense --colour nonsense
#12345G --colour #12345G
CASES

# A display that is not there ends the window and the pick with status 1 and one message that
# names it, never with Qt's abort and a core dump.
absent=900
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do absent=$((absent + 1)); done
while IFS='|' read -r named variables arguments; do
    for command in "--colour #FF8000" "--pick"; do
        # shellcheck disable=SC2086 # the variables and arguments are words on purpose
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$scratch/config" \
            XDG_RUNTIME_DIR="$scratch" $variables timeout 30 "$program" $command $arguments \
            >"$scratch/out" 2>"$scratch/err"
        status=$?
        err="$(cat "$scratch/err")"
        case="$variables $command $arguments"
        [ "$status" -eq 1 ] || fail "$case: status $status, not 1; standard error: $err"
        [ "$(wc -l <"$scratch/err")" -eq 1 ] && [[ "$err" == "pigmora: "* ]] \
            || fail "$case: standard error is not one message of ours: $err"
        grep -Fq -- "$named" <<<"$err" || fail "$case: the message does not name $named: $err"
        [ -s "$scratch/out" ] && fail "$case: printed on standard output: $(cat "$scratch/out")"
    done
done <<CASES
DISPLAY|| 
«:$absent»|DISPLAY=:$absent| 
«garbage»|DISPLAY=garbage| 
«xcb»|DISPLAY= QT_QPA_PLATFORM=xcb| 
«wayland»|WAYLAND_DISPLAY=wayland-$absent|-platform wayland
«nosuch»||-platform nosuch
«:$absent»||-display :$absent
«:$absent»||--display :$absent
CASES

# Qt's messages of a start that succeeds, held back while it might fail, are printed once it
# has succeeded.
env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch" \
    QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=qt.qpa.plugin=true timeout 30 "$program" --pick \
    >"$scratch/out" 2>"$scratch/err"
grep -Fq 'Successfully loaded Qt platform plugin "offscreen"' "$scratch/err" \
    || fail "Qt's messages of a start that succeeded are lost: $(cat "$scratch/err")"

[ "$failed" -eq 0 ] && echo "ok: --help and --version without a display; bad command lines end with status 2; no display ends with status 1"
exit "$failed"
