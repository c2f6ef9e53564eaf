# shellcheck shell=bash
# Sourced by the real-desktop tests. A desktop runs as an unprivileged user (compositors refuse
# root) in a scratch folder of its own, and every service in a session of its own whose id is
# recorded, so that stopping the desktop ends exactly those processes and the services they
# had the bus start for them.

desktop_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
desktop_user=pigmora-wltest
desktop_work=""
desktop_sessions=()
# NAME=value words a desktop adds to its processes' environment.
desktop_extra_environment=()
# The program under test as desktop_install_program leaves it.
program=""
program_environment=()

desktop_skip() {
    echo "skipped: $*"
    exit 77
}

# Skips the test unless every program named is installed.
desktop_require() {
    local program
    for program in "$@"; do
        command -v "$program" >/dev/null || desktop_skip "$program is not installed"
    done
}

# Makes the scratch folder, short because the sockets inside it must fit in 107 bytes, and
# readable by the desktop's user. As root the desktop runs as the test user, otherwise as the
# caller.
desktop_make_work() {
    if [ "$(id -u)" -eq 0 ]; then
        id "$desktop_user" >/dev/null 2>&1 \
            || desktop_skip "user $desktop_user missing: run scripts/ensure-wayland-test-user.sh"
    else
        desktop_user="$(id -un)"
    fi
    desktop_work="$(mktemp -d /tmp/pgd.XXXXXX)"
    chmod 755 "$desktop_work"
    mkdir -p "$desktop_work"/{run,home,logs,bin}
    chmod 700 "$desktop_work/run"
    [ "$(id -u)" -ne 0 ] || chown -R "$desktop_user:" "$desktop_work"/{run,home,logs,bin}
}

# The environment every process of the desktop gets, and nothing of the caller's desktop:
# NAME=value words (the work folder's path holds no blanks).
desktop_environment() {
    local home="$desktop_work/home"
    echo HOME="$home" USER="$desktop_user" LOGNAME="$desktop_user" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
        XDG_RUNTIME_DIR="$desktop_work/run" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$desktop_work/run/bus" \
        DBUS_SYSTEM_BUS_ADDRESS="unix:path=$desktop_work/run/system_bus" \
        "${desktop_extra_environment[@]}"
}

# What runs a command as the desktop's user: nothing when that is the caller.
desktop_switch_user() {
    switch_user=()
    [ "$(id -u)" -ne 0 ] || switch_user=(setpriv --reuid="$desktop_user" --regid="$desktop_user" --init-groups)
}

# as_desktop_user CMD...: CMD as the desktop's user, in the desktop's environment only.
as_desktop_user() {
    local switch_user
    desktop_switch_user
    # shellcheck disable=SC2046 # the words hold no blanks
    "${switch_user[@]}" env -i $(desktop_environment) "$@"
}

# desktop_spawn NAME CMD...: CMD as the desktop's user in a session of its own, its output in
# logs/NAME.out and its errors in logs/NAME.log; its PID goes to desktop_pids[NAME]. A
# background job of a script leads no process group, so setsid makes the job's own PID the
# session's id rather than forking.
declare -A desktop_pids
desktop_spawn() {
    local name="$1" switch_user
    shift
    desktop_switch_user
    # shellcheck disable=SC2046 # the words hold no blanks
    setsid "${switch_user[@]}" env -i $(desktop_environment) "$@" \
        >"$desktop_work/logs/$name.out" 2>"$desktop_work/logs/$name.log" </dev/null &
    desktop_sessions+=("$!")
    desktop_pids[$name]=$!
}

# desktop_install_helpers FILE...: copies of the shared helpers beside this file and of the
# files named, in bin/ of the work folder, where the desktop's user can read them.
desktop_install_helpers() {
    install -m 644 "$desktop_here"/*.py "$desktop_here/system-bus.conf" "$@" "$desktop_work/bin/"
}

# A session bus, and a stand-in system bus that the desktop's services want to connect to.
desktop_start_buses() {
    local run="$desktop_work/run"
    desktop_spawn system-bus dbus-daemon --nofork --config-file="$desktop_work/bin/system-bus.conf" \
        --address="unix:path=$run/system_bus"
    desktop_spawn session-bus dbus-daemon --session --nofork --address="unix:path=$run/bus"
    wait_for 10 test -S "$run/bus" -a -S "$run/system_bus"
}

# PipeWire and its session manager, which screen casts go through. The desktop needs no
# Bluetooth, and WirePlumber's Bluetooth monitor ends it where no systemd keeps the login
# records it watches: the user's own file of that name replaces the one that enables it.
desktop_start_pipewire() {
    local wireplumber="$desktop_work/home/config/wireplumber/bluetooth.lua.d"
    as_desktop_user mkdir -p "$wireplumber"
    echo "-- no Bluetooth" | as_desktop_user tee "$wireplumber/90-enable-all.lua" >/dev/null
    desktop_spawn pipewire pipewire
    wait_for 10 test -S "$desktop_work/run/pipewire-0" || return 1
    desktop_spawn wireplumber wireplumber
}

# desktop_ended NAME: what desktop_spawn started as NAME has ended.
desktop_ended() {
    ! kill -0 "${desktop_pids[$1]}" 2>/dev/null
}

# desktop_install_program PROGRAM: a copy of the program under test that the desktop's user
# can run, as the build tree may be out of its reach, in `program`; in `program_environment`
# the sanitizers' settings the test was given, LeakSanitizer's suppressions copied beside it.
desktop_install_program() {
    local name option options=()
    program="$desktop_work/bin/$(basename "$1")"
    install -m 755 "$1" "$program"
    program_environment=()
    for name in ASAN_OPTIONS UBSAN_OPTIONS; do
        [ -z "${!name:-}" ] || program_environment+=("$name=${!name}")
    done
    IFS=: read -ra options <<<"${LSAN_OPTIONS:-}"
    for option in "${!options[@]}"; do
        if [[ "${options[$option]}" == suppressions=* ]]; then
            install -m 644 "${options[$option]#suppressions=}" "$desktop_work/bin/lsan.supp"
            options[option]="suppressions=$desktop_work/bin/lsan.supp"
        fi
    done
    [ ${#options[@]} -eq 0 ] || program_environment+=("LSAN_OPTIONS=$(IFS=:; echo "${options[*]}")")
}

# wait_for SECONDS CMD...: retries CMD every 0.1 s until it succeeds, for SECONDS at most
# however long each try takes.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# The PIDs of every process in the recorded sessions, read from /proc (ps may be missing).
desktop_session_members() {
    local file stat fields pid ours
    for file in /proc/[0-9]*/stat; do
        read -r stat 2>/dev/null <"$file" || continue
        pid="${stat%% *}"
        # After the command's name in parentheses: state, parent, group, session.
        read -ra fields <<<"${stat##*) }"
        for ours in "${desktop_sessions[@]}"; do
            [ "${fields[3]}" != "$ours" ] || echo "$pid"
        done
    done
}

desktop_all_ended() {
    [ -z "$(desktop_session_members)" ]
}

# Ends every process of the recorded sessions: TERM, then KILL for what is left after 3 s.
desktop_stop() {
    local pid
    [ ${#desktop_sessions[@]} -gt 0 ] || return 0
    for pid in $(desktop_session_members); do kill -TERM "$pid" 2>/dev/null || true; done
    wait_for 3 desktop_all_ended || true
    for pid in $(desktop_session_members); do kill -KILL "$pid" 2>/dev/null || true; done
    desktop_sessions=()
}

# Unmounts what the desktop left mounted in its folder: the document portal's file system,
# when its service ended before it could unmount it.
desktop_unmount() {
    local mount_point rest
    while read -r _ mount_point rest; do
        [[ "$mount_point" == "$desktop_work"/* ]] || continue
        if [ "$(id -u)" -eq 0 ]; then
            umount --lazy "$mount_point"
        else
            fusermount3 -u -z "$mount_point"
        fi
    done </proc/self/mounts
}

# On the way out: the desktop stops; its folder goes when the test passed or skipped, and
# otherwise stays for the logs and screenshots it holds.
desktop_finish() {
    local status=$?
    desktop_stop
    if [ -n "$desktop_work" ]; then
        desktop_unmount || true
        if [ "$status" -eq 0 ] || [ "$status" -eq 77 ]; then
            rm -rf --one-file-system "$desktop_work"
        else
            echo "the desktop's logs and screenshots: $desktop_work" >&2
        fi
    fi
    exit "$status"
}
