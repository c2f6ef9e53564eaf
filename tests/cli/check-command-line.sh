#!/usr/bin/env bash
# The program as a command: --help and --version print and succeed without any display, a
# command line it cannot read ends with status 2 and names the culprit on standard error,
# without reaching for a display (which is not there to reach), and a pick without a display
# ends with status 1 and a message.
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

# A pick without any display says so and picks nothing, rather than Qt ending the program.
run --pick
[ "$status" -eq 1 ] || fail "--pick without a display: status $status, not 1"
[ -n "$err" ] && [ -z "$out" ] || fail "--pick without a display: printed \"$out\", standard error: $err"

[ "$failed" -eq 0 ] && echo "ok: --help and --version without a display; bad command lines end with status 2"
exit "$failed"
