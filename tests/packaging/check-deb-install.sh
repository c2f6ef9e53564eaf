#!/usr/bin/env bash
# Installs the .deb with dpkg into a throwaway root that holds only what a minimal Debian
# plus `apt-get install --no-install-recommends` would give it, starts the installed program
# there under Xvfb and waits for its window.
#
# The root gets the essential and required packages and the package's Depends, followed
# through their Depends and Pre-Depends, each taken from this machine with its dpkg record;
# of alternatives the first that is installed here counts, as apt takes the first it can.
# No Recommends are followed, so a file the program needs at start that only a recommended
# package brings shows up as a program that does not start.
#
# Needs root: dpkg, chroot and a mount namespace of its own (for /proc and /dev), which ends
# with the script, so the machine keeps nothing of it.
#   check-deb-install.sh DEB
set -euo pipefail
deb="$(realpath "$1")"
fail() { echo "FAIL: $*" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: installing into a throwaway root needs root"
    exit 77
fi
scratch="$(mktemp -d)"
# The root's /proc and /dev are mounted only in the program's own mount namespace; staying on
# one file system keeps the removal out of them all the same.
trap 'rm -rf --one-file-system "$scratch"' EXIT
root="$scratch/root"

# A relation's package name, without blanks, version or architecture: "libc6:any (>= 2.34)".
bare() {
    name="${1#"${1%%[! ]*}"}"
    name="${name%%[ (:]*}"
}

# What this machine has installed: each package's relations, and who provides what.
declare -A relations provider
# Fields part at a character no field holds and that, unlike a tab, keeps empty fields.
while IFS=$'\x1f' read -r status package provides predepends depends; do
    [ "$status" = "ii " ] || continue
    relations[$package]="$predepends,$depends"
    IFS=',' read -ra virtuals <<<"$provides"
    for virtual in "${virtuals[@]}"; do
        bare "$virtual"
        [ -z "$name" ] || provider[$name]="${provider[$name]:-$package}"
    done
done < <(dpkg-query -W -f=$'${db:Status-Abbrev}\x1f${Package}\x1f${Provides}\x1f${Pre-Depends}\x1f${Depends}\n')

# Queues the installed packages that satisfy a relation field, the first alternative of each
# group that is there.
satisfy() {
    local group alternative found
    local -a groups alternatives
    IFS=',' read -ra groups <<<"$1"
    for group in "${groups[@]}"; do
        [ -n "${group// /}" ] || continue
        found=""
        IFS='|' read -ra alternatives <<<"$group"
        for alternative in "${alternatives[@]}"; do
            bare "$alternative"
            if [ -n "${relations[$name]+set}" ]; then
                found="$name"
            elif [ -n "${provider[$name]+set}" ]; then
                found="${provider[$name]}"
            fi
            [ -z "$found" ] || break
        done
        [ -n "$found" ] || fail "nothing installed here satisfies \"$group\""
        queue+=("$found")
    done
}

mapfile -t queue < <(dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Essential}\t${Priority}\n' \
    | awk -F'\t' '$1 == "ii " && ($3 == "yes" || $4 == "required") { print $2 }')
satisfy "$(dpkg-deb --field "$deb" Pre-Depends),$(dpkg-deb --field "$deb" Depends)"
declare -A chosen
while [ ${#queue[@]} -gt 0 ]; do
    package="${queue[-1]}"
    unset 'queue[-1]'
    [ -z "${chosen[$package]+set}" ] || continue
    chosen[$package]=1
    satisfy "${relations[$package]}"
done
packages=("${!chosen[@]}")

# The root: those packages' files as this machine has them, with the same merged /usr, and
# dpkg's record of them, so that dpkg checks the package's dependencies against them.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
for top in bin sbin lib lib32 lib64; do
    if [ -L "/$top" ]; then
        mkdir -p "$root/$(readlink "/$top")"
        ln -s "$(readlink "/$top")" "$root/$top"
    fi
done
dpkg-query -L "${packages[@]}" | sed -n 's|^/\(.\)|\1|p' | sort -u | while IFS= read -r path; do
    [ -e "/$path" ] || [ -L "/$path" ] && printf '%s\n' "$path"
done >"$scratch/files"
tar -C / --no-recursion -cf - -T "$scratch/files" | tar -C "$root" --keep-directory-symlink -xf -
dpkg-query -s "${packages[@]}" >"$root/var/lib/dpkg/status"
touch "$root/var/lib/dpkg/available"
# What the packages' maintainer scripts would have made: the loader's cache and a home.
chroot "$root" /sbin/ldconfig
mkdir -p "$root/tmp/home" "$root/proc" "$root/dev"
chmod 1777 "$root/tmp"

dpkg --root="$root" --log="$root/var/log/dpkg.log" --install "$deb" >"$scratch/dpkg.log" 2>&1 \
    || { cat "$scratch/dpkg.log"; fail "dpkg could not install the package with only its dependencies"; }

# Starts the installed program inside the root, on an X server outside it.
xvfb-run --auto-servernum bash -c '
    root="$1"
    cp "$XAUTHORITY" "$root/tmp/xauthority"
    unshare --mount bash -c "
        mount -t proc proc \"\$0/proc\" && mount --rbind /dev \"\$0/dev\" || exit 1
        exec chroot \"\$0\" /usr/bin/env -i DISPLAY=$DISPLAY XAUTHORITY=/tmp/xauthority \
            HOME=/tmp/home LANG=C.UTF-8 /usr/bin/pigmora" "$root" >"$root/tmp/pigmora.log" 2>&1 &
    pid=$!
    trap "kill $pid 2>/dev/null; wait $pid" EXIT
    for _ in $(seq 300); do
        xprop -name "Pigmora 3.2" WM_CLASS 2>/dev/null | grep -q "^WM_CLASS(STRING)" && exit 0
        kill -0 $pid 2>/dev/null || exit 1
        sleep 0.1
    done
    exit 1' _ "$root" || { cat "$root/tmp/pigmora.log"; fail "the installed program showed no window"; }
echo "ok: installed with ${#packages[@]} packages (no Recommends) and started"
