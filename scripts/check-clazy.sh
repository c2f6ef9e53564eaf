#!/usr/bin/env bash
# Runs clazy over the program's sources (src/) with the checks listed in scripts/clazy-checks,
# through the compile commands of a configured and built build tree (build/test by default:
# the moc output and the generated Wayland headers must exist). Fails on any warning.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/test}"

if ! command -v clazy-standalone >/dev/null; then
    echo "check-clazy.sh: clazy-standalone is missing; install the Debian package clazy (./test.sh does)" >&2
    exit 1
fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "check-clazy.sh: no $build/compile_commands.json; configure and build that tree first" >&2
    exit 1
fi

checks="$(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$root/scripts/clazy-checks" | paste -sd, -)"
# Every source of src/ that the build compiles, so a file left out of CMake is not checked as if it were.
mapfile -t sources < <(grep -o "\"file\": \"$root/src/[^\"]*\"" "$build/compile_commands.json" \
    | sed -e 's/^"file": "//' -e 's/"$//' | sort -u)

# Clazy's findings come out as compiler warnings: the header filter keeps those in src/, and
# -Wno-error keeps the build's -Werror from turning the first one into a stop.
status=0
report="$(printf '%s\0' "${sources[@]}" | xargs -0 -n 8 -P 2 clazy-standalone -p "$build" -checks="$checks" \
    -header-filter="^$root/src/" -extra-arg=-Wno-error 2>&1)" || status=$?
if [ "$status" -ne 0 ] || grep -qE '(warning|error):' <<<"$report"; then
    printf '%s\n' "$report"
    echo "check-clazy.sh: clazy has findings in src/ (see above)" >&2
    exit 1
fi
