#!/usr/bin/env bash
# Starts Settings and adsample on a headless Weston compositor and checks that each opens its
# windows on Wayland and ends with status 0 when sent SIGTERM, as a session ends it. With an X
# server reachable as well (Xvfb standing in for XWayland), Settings must use it instead, unless
# QT_QPA_PLATFORM asks for Wayland.
#   scripts/test-wayland.sh <settings program> <adsample program>
set -euo pipefail
settings=$1
adsample=$2

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
xvfb_pid=
cleanup() {
    for pid in $weston_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$runtime"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$runtime DBUS_SESSION_BUS_ADDRESS=disabled
unset DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE
socket=vx8212-test
weston --backend=headless-backend.so --socket="$socket" --width=1280 --height=1024 \
    --idle-time=0 --no-config >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 200); do
    [ -S "$runtime/$socket" ] && break
    sleep 0.05
done
if [ ! -S "$runtime/$socket" ]; then
    echo "weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi
export WAYLAND_DISPLAY=$socket

failures=0
# check <name> <windows> <title> <program> [environment...]: the program's protocol log must
# show <windows> toplevel windows with a buffer attached, one of them titled <title>.
check() {
    local name=$1 windows=$2 title=$3 program=$4
    shift 4
    local log="$runtime/$name.log"
    env "$@" WAYLAND_DEBUG=client "$program" >"$log" 2>&1 &
    local pid=$!
    local shown=0
    for _ in $(seq 300); do
        shown=$(grep -c -- '-> xdg_surface@[0-9]*\.get_toplevel' "$log" || true)
        if ((shown >= windows)) && grep -q -- "set_title(\"$title\")" "$log" &&
            grep -q -- '-> wl_surface@[0-9]*\.attach(wl_buffer' "$log"; then
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -TERM "$pid" 2>/dev/null || true
    local status=0
    wait "$pid" || status=$?
    if ((shown < windows)) || ! grep -q -- "set_title(\"$title\")" "$log" || ((status != 0)); then
        echo "FAIL $name: $shown of $windows windows, exit status $status" >&2
        grep -v '^\[' "$log" | tail -20 >&2 || true
        failures=$((failures + 1))
    else
        echo "ok   $name: $shown windows on Wayland, clean exit after SIGTERM"
    fi
}

# Settings' main window and the help window it shows by itself.
check settings 2 Setup "$settings"
# An X server named but not reachable: Settings falls back to Wayland.
check settings-x-unreachable 2 Setup "$settings" DISPLAY=:97
check adsample 1 "Easy A/D And D/A Sample" "$adsample" DALVEX32_MODE=sim

# An X server on a display number of its own choosing, as XWayland beside the compositor.
exec 3>"$runtime/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$runtime/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 200); do
    [ -s "$runtime/display" ] && break
    sleep 0.05
done
display=:$(cat "$runtime/display")

# The user's choice stands: Wayland although X is there.
check settings-user-chose-wayland 2 Setup "$settings" DISPLAY="$display" QT_QPA_PLATFORM=wayland

# With X reachable Settings opens its window there and none on Wayland.
log="$runtime/settings-xwayland.log"
DISPLAY=$display WAYLAND_DEBUG=client "$settings" >"$log" 2>&1 &
pid=$!
found=
for _ in $(seq 300); do
    found=$(DISPLAY=$display xdotool search --onlyvisible --name '^Setup$' 2>/dev/null || true)
    [ -n "$found" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -TERM "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
on_wayland=$(grep -c -- '-> xdg_surface@[0-9]*\.get_toplevel' "$log" || true)
if [ -z "$found" ] || ((on_wayland != 0 || status != 0)); then
    echo "FAIL settings-xwayland: window on X: ${found:-none}, $on_wayland on Wayland," \
        "exit status $status" >&2
    tail -20 "$log" >&2 || true
    failures=$((failures + 1))
else
    echo "ok   settings-xwayland: window on the X server, none on Wayland, clean exit after SIGTERM"
fi
exit $((failures > 0))
