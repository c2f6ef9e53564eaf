#!/usr/bin/env bash
# Builds the .deb from a configured build tree, unpacks it into a throwaway root and checks
# that it holds exactly the expected files, each where it belongs and as it should be.
#   check-deb.sh BUILD_DIR
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" || { cat "$scratch/cpack.log"; exit 1; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one .deb, found: ${debs[*]}"
deb="${debs[0]}"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = pigmora ] || fail "package name $(field Package)"
[ "$(field Version)" = 3.2 ] || fail "version $(field Version)"
# The library dependencies come from dpkg-shlibdeps, so they name the Qt packages.
depends="$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
    grep -Fqx "$library" <<<"$depends" || fail "Depends lacks $library: $(field Depends)"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
id=com.example.Pigmora
expected=(
    usr/bin/pigmora
    usr/share/applications/$id.desktop
    usr/share/icons/hicolor/scalable/apps/$id.svg
    usr/share/man/man1/pigmora.1.gz
    usr/share/metainfo/$id.metainfo.xml
    usr/share/pigmora/Pigmora.html
    usr/share/pigmora/readme.txt
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort) \
    || fail "the package's files differ from the expected list (< expected, > packaged)"

[ -x "$root/usr/bin/pigmora" ] || fail "the program is not executable"
for size in "${sizes[@]}"; do
    file "$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png" | grep -q "PNG image data, $size x $size," \
        || fail "the ${size}x$size icon is not a $size × $size PNG"
done
gzip -t "$root/usr/share/man/man1/pigmora.1.gz" || fail "the man page is not a valid gzip file"

# The program finds its documents in ../share/pigmora relative to its own folder.
for document in readme.txt Pigmora.html; do
    [ -s "$root/usr/bin/../share/pigmora/$document" ] || fail "$document is not in ../share/pigmora beside bin"
done

# The menu entry starts the installed program and shows the installed icon.
desktop="$root/usr/share/applications/$id.desktop"
exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
[ -x "$root/usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$id" ] || fail "Icon= does not name the installed icon $id"
echo "ok: $(basename "$deb"), $(printf '%s\n' "${expected[@]}" | wc -l) files"
