#!/usr/bin/env bash
# The build packages suffice on a fresh machine: in a throwaway root with only a minimal Debian
# and scripts/build-packages.txt (without Recommends, as the scripts install them), the release
# configuration configures and generates the Wayland protocol code, which needs every build
# tool, library and pkg-config module the build looks for. Needs root (see throwaway-root.sh).
#   check-build-packages.sh SOURCE_DIR
set -euo pipefail
source_dir="$(realpath "$1")"
fail() { echo "FAIL: $*" >&2; exit 1; }
here="$(dirname "$0")"
source "$here/throwaway-root.sh"
throwaway_root_or_skip "building in a throwaway root"

make_root "$root" "$(sed 's/#.*//' "$source_dir/scripts/build-packages.txt" | tr -s ' \n' ',')"
mkdir "$root/tmp/src"
git -C "$source_dir" ls-files -z --cached --others --exclude-standard \
    | tar -C "$source_dir" --null -T - -cf - | tar -C "$root/tmp/src" -xf -

"$here/in-root.sh" "$root" cmake -S /tmp/src -B /tmp/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; fail "the release configuration does not configure"; }
"$here/in-root.sh" "$root" cmake --build /tmp/build --target pigmora_wayland_protocols \
    >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; fail "the Wayland protocol code does not build"; }
echo "ok: configured with ${#packages[@]} packages"
