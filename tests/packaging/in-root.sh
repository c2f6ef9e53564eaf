#!/usr/bin/env bash
# Runs a command inside a throwaway root (see throwaway-root.sh) with a clean environment, in a
# mount namespace of its own that gives the root /proc and /dev and ends with the command, so
# the machine keeps nothing of it.
#   in-root.sh ROOT [NAME=VALUE...] COMMAND [ARGUMENT...]
set -euo pipefail
exec unshare --mount bash -c '
    root="$1"
    shift
    mount -t proc proc "$root/proc" && mount --rbind /dev "$root/dev" || exit 1
    exec chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp/home LANG=C.UTF-8 "$@"' _ "$@"
