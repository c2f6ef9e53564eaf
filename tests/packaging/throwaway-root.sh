# Sourced by the package checks: builds a throwaway root that holds only what a minimal Debian
# plus `apt-get install --no-install-recommends` of some packages would give it.
#
# The root gets the essential and required packages and the ones asked for, followed through
# their Depends and Pre-Depends, each taken from this machine with its dpkg record; of
# alternatives the first that is installed here counts, as apt takes the first it can. No
# Recommends are followed. Anything a command in the root needs from a package outside that
# set is missing there, as on a fresh machine.
#
# Needs root. in-root.sh runs commands in the root; throwaway_root_or_skip gives the path
# for it in a scratch folder that goes on exit.

# Ends the check as skipped unless it runs as root; `$1` says what needs root. Otherwise sets
# `root` to a path in a scratch folder that is removed on exit.
throwaway_root_or_skip() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "skipped: $1 needs root"
        exit 77
    fi
    scratch="$(mktemp -d)"
    trap 'rm -rf --one-file-system "$scratch"' EXIT
    root="$scratch/root"
}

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

# make_root ROOT RELATIONS: fills ROOT with the base system and what RELATIONS (a Depends
# field) needs, and sets `packages` to the packages it holds.
make_root() {
    local root="$1" top package
    mapfile -t queue < <(dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Essential}\t${Priority}\n' \
        | awk -F'\t' '$1 == "ii " && ($3 == "yes" || $4 == "required") { print $2 }')
    satisfy "$2"
    local -A chosen
    while [ ${#queue[@]} -gt 0 ]; do
        package="${queue[-1]}"
        unset 'queue[-1]'
        [ -z "${chosen[$package]+set}" ] || continue
        chosen[$package]=1
        satisfy "${relations[$package]}"
    done
    packages=("${!chosen[@]}")

    # Those packages' files as this machine has them, with the same merged /usr, and dpkg's
    # record of them, so that dpkg in the root checks dependencies against them.
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
    for top in bin sbin lib lib32 lib64; do
        if [ -L "/$top" ]; then
            mkdir -p "$root/$(readlink "/$top")"
            ln -s "$(readlink "/$top")" "$root/$top"
        fi
    done
    dpkg-query -L "${packages[@]}" | sed -n 's|^/\(.\)|\1|p' | sort -u | while IFS= read -r path; do
        [ -e "/$path" ] || [ -L "/$path" ] && printf '%s\n' "$path"
    done >"$root.files"
    tar -C / --no-recursion -cf - -T "$root.files" | tar -C "$root" --keep-directory-symlink -xf -
    dpkg-query -s "${packages[@]}" >"$root/var/lib/dpkg/status"
    touch "$root/var/lib/dpkg/available"
    # What the packages' maintainer scripts would have made: the loader's cache and a home.
    chroot "$root" /sbin/ldconfig
    mkdir -p "$root/tmp/home" "$root/proc" "$root/dev"
    chmod 1777 "$root/tmp"
}
