#!/usr/bin/env bash
# Unpacks the .deb into a throwaway folder and checks its fields and that it holds exactly the
# expected files, each where it belongs and as it should be.
#   check-deb.sh DEB
set -euo pipefail
deb="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
names() { tr ',|' '\n\n' | sed 's/^ *//; s/[ :].*//' | sed '/^$/d' | sort -u; }
[ "$(field Package)" = pigmora ] || fail "package name $(field Package)"
[ "$(field Version)" = 3.2 ] || fail "version $(field Version)"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
id=com.example.Pigmora
expected=(
    usr/bin/pigmora
    usr/share/applications/$id.desktop
    usr/share/doc/pigmora/changelog.gz
    usr/share/doc/pigmora/copyright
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

# Depends is exactly what the program's shared libraries need, as dpkg-shlibdeps works it
# out; anything else the program merely likes to have belongs in Recommends.
mkdir "$scratch/debian"
printf 'Source: pigmora\n\nPackage: pigmora\nArchitecture: any\n' >"$scratch/debian/control"
shlibs="$(cd "$scratch" && dpkg-shlibdeps -O root/usr/bin/pigmora 2>"$scratch/shlibdeps.log" | sed -n 's/^shlibs:Depends=//p')"
[ -n "$shlibs" ] || { cat "$scratch/shlibdeps.log" >&2; fail "dpkg-shlibdeps found no library dependencies of usr/bin/pigmora"; }
diff <(names <<<"$shlibs") <(field Depends | names) \
    || fail "Depends is not the libraries' dependencies (< from the libraries, > in Depends)"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
    field Depends | names | grep -Fqx "$library" || fail "Depends lacks $library: $(field Depends)"
done
# Wayland sessions run the program natively only with Qt's Wayland plugin; without it the
# program still starts, through XWayland.
field Recommends | names | grep -Fqx qt6-wayland || fail "Recommends lacks qt6-wayland: $(field Recommends)"
# A code copied by a pick on Wayland stays on the clipboard through wl-copy.
field Recommends | names | grep -Fqx wl-clipboard || fail "Recommends lacks wl-clipboard: $(field Recommends)"
# The live eyedropper on GNOME and KDE loads PipeWire's client library, which is not linked.
field Recommends | names | grep -Fqx libpipewire-0.3-0 || fail "Recommends lacks libpipewire-0.3-0: $(field Recommends)"

[ -x "$root/usr/bin/pigmora" ] || fail "the program is not executable"
for size in "${sizes[@]}"; do
    file "$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png" | grep -q "PNG image data, $size x $size," \
        || fail "the ${size}x$size icon is not a $size × $size PNG"
done
gzip -t "$root/usr/share/man/man1/pigmora.1.gz" || fail "the man page is not a valid gzip file"

# The machine-readable copyright file: its format line, a paragraph for every file, and the
# text of every licence it names, in the file or among Debian's common licences.
copyright="$root/usr/share/doc/pigmora/copyright"
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
    || fail "the copyright file does not start with the machine-readable format line"
grep -qx 'Files: \*' "$copyright" || fail "the copyright file has no paragraph for all files (Files: *)"
while read -r licence; do
    grep -qx "License: $licence" "$copyright" || [ -f "/usr/share/common-licenses/$licence" ] \
        || fail "the copyright file names the licence $licence without its text"
done < <(awk '/^Files:/ { files = 1 } /^$/ { files = 0 } files && /^License:/ { print $2 }' "$copyright")

# The changelog of a native package: gzipped, its latest entry for this package and version.
changelog="$root/usr/share/doc/pigmora/changelog.gz"
gzip -t "$changelog" || fail "the changelog is not a valid gzip file"
zcat "$changelog" >"$scratch/changelog"
latest() { dpkg-parsechangelog -l "$scratch/changelog" -S "$1"; }
[ "$(latest Source)" = pigmora ] || fail "the changelog's latest entry is for $(latest Source)"
[ "$(latest Version)" = "$(field Version)" ] \
    || fail "the changelog's latest version is $(latest Version), the package's $(field Version)"

# The program finds its documents in ../share/pigmora relative to its own folder.
for document in readme.txt Pigmora.html; do
    [ -s "$root/usr/bin/../share/pigmora/$document" ] || fail "$document is not in ../share/pigmora beside bin"
done

# The menu entry and each of its actions start the installed program, and it shows the
# installed icon.
desktop="$root/usr/share/applications/$id.desktop"
exec_lines="$(sed -n 's/^Exec=//p' "$desktop")"
[ -n "$exec_lines" ] || fail "the menu entry has no Exec="
while read -r command _; do
    [ -x "$root/usr/bin/$command" ] || fail "an Exec= of the menu entry runs $command, which is not installed"
done <<<"$exec_lines"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$id" ] || fail "Icon= does not name the installed icon $id"
echo "ok: $(basename "$deb"), $(printf '%s\n' "${expected[@]}" | wc -l) files, Depends: $(field Depends)"
