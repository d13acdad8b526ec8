#!/usr/bin/env bash
# Start-up benchmark: instructions executed (valgrind's callgrind) from the start of the process
# to a painted frame, side by side with an empty Qt main window with a menu bar and a label, and
# each one's ratio to it:
#   Settings, first frame   the setup window's first painted frame
#   Settings, settled       on to the help window's first frame; the title line and the support
#                           windows are built by then
#   adsample, first frame   the sample window's first painted frame
# Instruction counts do not depend on the machine's load, so the figures compare across runs.
#   scripts/startup-bench.sh [build folder]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -d "$build" ]; then
    scripts/build.sh "$build"
fi
cmake --build "$build" --target startupbench adsample_startupbench >/dev/null
program() {
    local found
    found=$(find "$build" -type f -name "$1" -perm -u+x | head -n1)
    [ -n "$found" ] || { echo "$1 was not built in $build" >&2; exit 1; }
    echo "$found"
}
settingsbench=$(program startupbench)
adsamplebench=$(program adsample_startupbench)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work DBUS_SESSION_BUS_ADDRESS=disabled

# count NAME PROGRAM [ARGUMENT...]: the instructions PROGRAM executes
count() {
    local name=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$@" \
        >/dev/null 2>"$work/$name.log" || { cat "$work/$name.log" >&2; exit 1; }
    sed -n 's/^summary: *\([0-9]*\).*/\1/p; s/^totals: *\([0-9]*\).*/\1/p' "$work/$name.out" |
        head -n1
}

empty=$(count empty "$settingsbench" empty)
settings=$(count settings "$settingsbench" settings)
settled=$(count settled "$settingsbench" settled)
adsample=$(count adsample "$adsamplebench")
awk -v e="$empty" -v s="$settings" -v t="$settled" -v a="$adsample" 'BEGIN {
    printf "%-34s %15s %8s\n", "up to", "instructions", "ratio"
    printf "%-34s %15d %8.2f\n", "empty main window (menu, label)", e, 1
    printf "%-34s %15d %8.2f\n", "Settings, first frame", s, s / e
    printf "%-34s %15d %8.2f\n", "Settings, settled (help window)", t, t / e
    printf "%-34s %15d %8.2f\n", "adsample, first frame", a, a / e
}'
