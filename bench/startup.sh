#!/usr/bin/env bash
# Time to a visible window (elapsed, and on the CPU) and resident memory two seconds later, for
# Pigmora and two references (a bare Qt window of the same size, and the same window with one
# label), started in turns under one Xvfb, each with a fresh config folder; and for
# `pigmora --pick`, the time until its lens is the pointer. Prints the medians and the ratios
# to the one-label window.
#
#   bench/startup.sh [TURNS] [OTHER PROGRAM...]    (TURNS defaults to 9; other programs are
#                                                   timed in the same turns, e.g. an older build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
turns="${1:-9}"
shift || true

"$root/scripts/ensure-build-packages.sh" fonts-dejavu-core fonts-liberation2 xvfb libxcb-xfixes0-dev libx11-dev

build="$root/build/startup"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIGMORA_STARTUP_BENCH=ON >/dev/null
cmake --build "$build" --target pigmora startup_launcher startup_bare_window startup_label_window startup_bare_picker -j2

# Each entry is the launcher's arguments, split at blanks.
programs=("$build/bench/startup/startup_bare_window" "$build/bench/startup/startup_label_window"
    "$build/src/pigmora" "--until-pointer-changes $build/src/pigmora --pick"
    "--until-pointer-changes $build/bench/startup/startup_bare_picker" "$@")

scratch="$(mktemp -d)"
# Xvfb picks a free display number itself and writes it to the given descriptor; -noreset
# keeps it as a desktop's server is between the programs.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
display=":$(cat "$scratch/display")"
mkdir -m 700 "$scratch/runtime"

for ((turn = 1; turn <= turns; turn++)); do
    for index in "${!programs[@]}"; do
        config="$(mktemp -d "$scratch/config.XXXXXX")"
        # shellcheck disable=SC2086 # an entry is words on purpose
        DISPLAY="$display" XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=xcb \
            "$build/bench/startup/startup_launcher" ${programs[$index]} >>"$scratch/$index"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Columns of the launcher's lines: 1 elapsed ms, 2 resident kB, 3 main-thread CPU ms.
column() { cut -d' ' -f"$2" "$scratch/$1" | median; }

printf '%-48s %8s %8s %8s %8s %8s %10s\n' program "ms" "× label" "CPU ms" "× label" "RSS MB" "MB − label"
for index in "${!programs[@]}"; do
    name="${programs[$index]//"$root/"/}"
    awk -v name="${name#--until-pointer-changes }" \
        -v ms="$(column "$index" 1)" -v kb="$(column "$index" 2)" -v cpu="$(column "$index" 3)" \
        -v lms="$(column 1 1)" -v lkb="$(column 1 2)" -v lcpu="$(column 1 3)" \
        'BEGIN { printf "%-48s %8.1f %8.2f %8.1f %8.2f %8.2f %+10.2f\n", name, ms, ms / lms, cpu, cpu / lcpu, kb / 1024, (kb - lkb) / 1024 }'
done
# The pick against the bare Xlib picker (entries 3 and 4), each until the pointer changed.
awk -v pick="$(column 3 1)" -v bare="$(column 4 1)" -v pickcpu="$(column 3 3)" -v barecpu="$(column 4 3)" \
    'BEGIN { printf "pigmora --pick against the bare picker: %.2f× the time, %.2f× the CPU\n", pick / bare, pickcpu / barecpu }'
echo "medians of $turns turns; CPU ms is the time the main thread ran until the window was visible"
echo "(for --pick: until the pointer showed the lens)"
