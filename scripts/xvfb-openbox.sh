#!/usr/bin/env bash
# Runs a command on a virtual X display of its own under the openbox window manager, for the
# tests that need a real pointer, window activation, window frames or stay-on-top windows.
#   scripts/xvfb-openbox.sh <command> [arguments...]
# The X server picks a free display number itself, so that several runs on one machine (two
# test runs, or ctest -j) never share or collide on a display. A leading display number, as
# older callers pass it, is ignored.
set -euo pipefail
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    shift
fi
if (($# == 0)); then
    echo "usage: $0 <command> [arguments...]" >&2
    exit 2
fi
runtime=$(mktemp -d)
chmod 700 "$runtime"
xvfb_pid=
wm_pid=
# Leaves with the status the script was leaving with, whatever the servers answer when stopped.
cleanup() {
    local status=$?
    set +e
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$runtime"
    exit "$status"
}
trap cleanup EXIT

# Xvfb writes the number of the display it took to the descriptor given with -displayfd once
# it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$runtime/display" \
    >"$runtime/xvfb.log" 2>&1 &
xvfb_pid=$!
# The number is whole once its line has ended: the file's last byte is the newline.
whole_line() {
    [ -s "$1" ] && [ "$(tail -c 1 "$1" | od -An -tx1 | tr -d ' ')" = 0a ]
}
for _ in $(seq 600); do
    whole_line "$runtime/display" && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
done
if ! whole_line "$runtime/display"; then
    echo "$0: the X server did not start within 30 seconds:" >&2
    cat "$runtime/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$runtime/display")"
export XDG_RUNTIME_DIR=$runtime DBUS_SESSION_BUS_ADDRESS=disabled QT_QPA_PLATFORM=xcb

openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
# Wait until the window manager has started up. Openbox announces itself on the root window
# before it has loaded its theme and taken charge of the windows already there; a window mapped
# in that moment is never mapped by it, and so never painted. The client list comes once it
# is ready.
wm_ready() {
    xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q "window id"
}
for _ in $(seq 200); do
    wm_ready && break
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.05
done
if ! wm_ready; then
    echo "$0: the openbox window manager was not ready within 10 seconds; not running $1" >&2
    exit 1
fi

status=0
"$@" || status=$?
exit "$status"
