#!/usr/bin/env bash
# Time to a visible window and resident memory two seconds later, for Pigmora and two
# references (a bare Qt window of the same size, and the same window with one label), started
# in turns under one Xvfb, each with a fresh config folder. Prints the medians and the ratios.
#
#   bench/startup.sh [TURNS] [OTHER PROGRAM...]    (TURNS defaults to 9; other programs are
#                                                   timed in the same turns, e.g. an older build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
turns="${1:-9}"
shift || true

"$root/scripts/ensure-packages.sh" g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libxcb1-dev \
    fonts-dejavu-core fonts-liberation2 xvfb

build="$root/build/startup"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIGMORA_STARTUP_BENCH=ON >/dev/null
cmake --build "$build" --target pigmora startup_launcher startup_bare_window startup_label_window -j2

programs=("$build/bench/startup/startup_bare_window" "$build/bench/startup/startup_label_window"
    "$build/src/pigmora" "$@")

scratch="$(mktemp -d)"
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
sleep 1

for ((turn = 1; turn <= turns; turn++)); do
    for index in "${!programs[@]}"; do
        config="$(mktemp -d "$scratch/config.XXXXXX")"
        DISPLAY="$display" XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=xcb \
            "$build/bench/startup/startup_launcher" "${programs[$index]}" >>"$scratch/$index"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-40s %10s %10s %9s %11s\n' program "ms" "RSS MB" "× label" "MB − label"
label_ms="$(cut -d' ' -f1 "$scratch/1" | median)"
label_kb="$(cut -d' ' -f2 "$scratch/1" | median)"
for index in "${!programs[@]}"; do
    ms="$(cut -d' ' -f1 "$scratch/$index" | median)"
    kb="$(cut -d' ' -f2 "$scratch/$index" | median)"
    awk -v name="${programs[$index]#"$root/"}" -v ms="$ms" -v kb="$kb" -v lms="$label_ms" -v lkb="$label_kb" \
        'BEGIN { printf "%-40s %10.1f %10.2f %9.2f %+11.2f\n", name, ms, kb / 1024, ms / lms, (kb - lkb) / 1024 }'
done
echo "medians of $turns turns"
