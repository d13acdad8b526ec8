#!/usr/bin/env bash
# Start-up benchmark: instructions executed (valgrind's callgrind) from the start of the process
# to the first painted frame of its window, for Settings and for an empty Qt main window with a
# menu bar and a label, side by side with their ratio. Instruction counts do not depend on the
# machine's load, so the figures compare across runs.
#   scripts/startup-bench.sh [build folder]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -d "$build" ]; then
    scripts/build.sh "$build"
fi
cmake --build "$build" --target startupbench >/dev/null
bench=$(find "$build" -type f -name startupbench -perm -u+x | head -n1)
[ -n "$bench" ] || { echo "startupbench was not built in $build" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work DBUS_SESSION_BUS_ADDRESS=disabled

count() {
    valgrind --tool=callgrind --callgrind-out-file="$work/$1.out" "$bench" "$1" \
        >/dev/null 2>"$work/$1.log" || { cat "$work/$1.log" >&2; exit 1; }
    sed -n 's/^summary: *\([0-9]*\).*/\1/p; s/^totals: *\([0-9]*\).*/\1/p' "$work/$1.out" | head -n1
}

empty=$(count empty)
settings=$(count settings)
awk -v e="$empty" -v s="$settings" 'BEGIN {
    printf "%-32s %15s\n", "first painted frame of", "instructions"
    printf "%-32s %15d\n", "empty main window (menu, label)", e
    printf "%-32s %15d\n", "Settings", s
    printf "%-32s %15.2f\n", "ratio Settings / empty", s / e
}'
