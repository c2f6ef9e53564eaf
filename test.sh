#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

"$root/scripts/ensure-packages.sh" g++ cmake ninja-build qt6-base-dev libgl-dev fonts-dejavu-core fonts-liberation2 \
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DPIGMORA_SANITIZE=ON -DPIGMORA_BUILD_TESTS=ON -DPIGMORA_BUILD_BENCHMARKS=ON
cmake --build "$build"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure --parallel 2
