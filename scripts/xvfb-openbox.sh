#!/usr/bin/env bash
# Runs a command on its own virtual X display (the number given first) under the openbox window
# manager, for the tests that need a real pointer, window activation or stay-on-top windows.
#   scripts/xvfb-openbox.sh <display number> <command> [arguments...]
set -euo pipefail
display=$1
shift
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime DBUS_SESSION_BUS_ADDRESS=disabled QT_QPA_PLATFORM=xcb
xvfb-run -n "$display" -s "-screen 0 1280x1024x24" bash -c '
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    # Wait until the window manager has announced itself on the root window.
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.05
    done
    status=0
    "$@" || status=$?
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
    exit "$status"' bash "$@"
