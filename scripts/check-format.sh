#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it. The version
# is pinned to the one test.sh installs: another version formats some lines differently.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
    echo "check-format.sh: $formatter is missing; install the Debian package $formatter (./test.sh does)" >&2
    exit 1
fi
cd "$root"
git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' | xargs -0 -r "$formatter" --dry-run -Werror
