#!/usr/bin/env bash
# Runs a command with a PipeWire daemon and a WirePlumber session manager of its own: their
# sockets live in a private XDG_RUNTIME_DIR (also PIPEWIRE_RUNTIME_DIR), which the command
# inherits. Both are stopped when the command ends; its exit status is this script's, 77
# (skipped) when they are not installed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

for program in pipewire wireplumber pw-dump; do
    command -v "$program" >/dev/null || { echo "$program is not installed" >&2; exit 77; }
done

work="$(mktemp -d)"
pids=()
stop() {
    # The session manager first, so that it never sees the daemon go.
    local index
    for ((index = ${#pids[@]} - 1; index >= 0; index--)); do
        kill "${pids[index]}" 2>/dev/null || true
        wait "${pids[index]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop EXIT

fail() {
    echo "$1" >&2
    cat "$work"/*.log >&2 || true
    exit 1
}

mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
export PIPEWIRE_RUNTIME_DIR="$work/run"

pipewire -c "$here/pipewire.conf" >"$work/pipewire.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -S "$work/run/pipewire-0" ] && break
    sleep 0.05
done
[ -S "$work/run/pipewire-0" ] || fail "pipewire did not start"

# Only its policy part, which links each stream to the node it asks for; it keeps its
# state and reads its configuration in this run's own folders.
XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" \
    wireplumber -c policy.conf >"$work/wireplumber.log" 2>&1 &
pids+=($!)
wireplumber_connected() {
    timeout 5 pw-dump </dev/null >"$work/objects.json" 2>/dev/null \
        && grep -q '"application.name": "WirePlumber' "$work/objects.json"
}
for _ in $(seq 100); do
    wireplumber_connected && break
    sleep 0.05
done
wireplumber_connected || fail "wireplumber did not start"

status=0
"$@" || status=$?
exit "$status"
