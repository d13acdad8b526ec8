#!/usr/bin/env bash
# Start-up benchmark: the built Settings and adsample, started as a user starts them, against a
# separate empty Qt main window (a menu bar and a label, linked against Qt Widgets only). For each
# it counts, with valgrind's callgrind, the instructions from the start of the process to a
# painted frame, and measures the peak resident memory up to that frame:
#   Settings, first frame   the setup window's first painted frame
#   Settings, settled       on to the help window's first frame; the title line and the support
#                           windows are built by then
#   adsample, first frame   the sample window's first painted frame, on the simulated card
# A small library that the programs never link, loaded with LD_PRELOAD into each of them (the
# empty window too), ends the process at that frame. Then it prints the five largest inclusive
# costs that each program adds over the empty window, which is where to look first.
# Instruction counts do not depend on the machine's load, so the figures compare across runs.
#   scripts/startup-bench.sh [build folder]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -d "$build" ]; then
    scripts/build.sh "$build"
fi
cmake --build "$build" --target Settings adsample emptywindow vx_firstframehook >/dev/null
program() {
    local found
    found=$(find "$build" -type f -name "$1" | head -n1)
    [ -n "$found" ] || { echo "$1 was not built in $build" >&2; exit 1; }
    echo "$(cd "$(dirname "$found")" && pwd)/$(basename "$found")"
}
settings=$(program Settings)
adsample=$(program adsample)
empty=$(program emptywindow)
hook=$(program libvx_firstframehook.so)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work DBUS_SESSION_BUS_ADDRESS=disabled
export DALVEX32_MODE=sim

# count NAME WINDOW PROGRAM...: the instructions PROGRAM executes up to WINDOW's first frame
count() {
    local name=$1 window=$2
    shift 2
    VX_FIRSTFRAME_WINDOW=$window LD_PRELOAD=$hook \
        valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$@" \
        >/dev/null 2>"$work/$name.log" || { cat "$work/$name.log" >&2; exit 1; }
    sed -n 's/^summary: *\([0-9]*\).*/\1/p; s/^totals: *\([0-9]*\).*/\1/p' "$work/$name.out" |
        head -n1
}

# peak NAME WINDOW PROGRAM...: the peak resident memory in KiB up to WINDOW's first frame
peak() {
    local name=$1 window=$2
    shift 2
    VX_FIRSTFRAME_WINDOW=$window LD_PRELOAD=$hook \
        /usr/bin/time -f '%M' -o "$work/$name.rss" "$@" >/dev/null 2>"$work/$name.rsslog" ||
        { cat "$work/$name.rsslog" >&2; exit 1; }
    tail -n1 "$work/$name.rss"
}

declare -A instructions rss
runs=("empty EmptyWindow $empty" "settings MainForm $settings" "settled HelpForm $settings"
      "adsample MainFomr $adsample")
for run in "${runs[@]}"; do
    read -r name window command <<<"$run"
    instructions[$name]=$(count "$name" "$window" "$command")
    rss[$name]=$(peak "$name" "$window" "$command")
done

awk -v e="${instructions[empty]}" -v s="${instructions[settings]}" \
    -v t="${instructions[settled]}" -v a="${instructions[adsample]}" \
    -v re="${rss[empty]}" -v rs="${rss[settings]}" -v rt="${rss[settled]}" -v ra="${rss[adsample]}" 'BEGIN {
    printf "%-34s %15s %8s %12s %12s\n", "up to", "instructions", "ratio", "peak RSS", "over empty"
    printf "%-34s %15d %8.2f %9.1f MB %9s\n", "empty main window (menu, label)", e, 1, re / 1024, "-"
    printf "%-34s %15d %8.2f %9.1f MB %+9.1f MB\n", "Settings, first frame", s, s / e, rs / 1024, (rs - re) / 1024
    printf "%-34s %15d %8.2f %9.1f MB %+9.1f MB\n", "Settings, settled (help window)", t, t / e, rt / 1024, (rt - re) / 1024
    printf "%-34s %15d %8.2f %9.1f MB %+9.1f MB\n", "adsample, first frame", a, a / e, ra / 1024, (ra - re) / 1024
}'

# The largest inclusive costs a program adds over the empty window. The frames every event
# passes through (the start of the process, main, the event loop, event delivery) hold nearly
# all of any difference and say nothing, so they are left out: a function that holds half of
# the program's count or more, and the event delivery by name. Each line gives the program's
# and the empty window's inclusive cost too: work that both do, but that the program starts from
# a function of its own (the font database's first fill, say), shows as added in full.
for name in empty settings settled adsample; do
    callgrind_annotate --inclusive=yes --auto=no --threshold=100 "$work/$name.out" >"$work/$name.txt"
done
python3 - "$PWD/scripts" "$work" <<'PYTHON'
import re
import sys

sys.path.insert(0, sys.argv.pop(1))  # scripts/, for callgrindcosts
import callgrindcosts  # noqa: E402

work = sys.argv[1]
delivery = re.compile(r"::(notify|notifyInternal2|notify_helper|exec|processEvents|"
                      r"sendEvent|sendSpontaneousEvent|event|eventFilter)\(")


def total(name):
    with open(f"{work}/{name}.out", encoding="utf-8", errors="replace") as out:
        for row in out:
            if row.startswith(("summary:", "totals:")):
                return int(row.split()[1])
    return 0


def costs(name):
    return callgrindcosts.costs(f"{work}/{name}.txt")


empty_total, empty = total("empty"), costs("empty")
titles = {"settings": "Settings, first frame", "settled": "Settings, settled",
          "adsample": "adsample, first frame"}
for name, title in titles.items():
    program_total, program = total(name), costs(name)
    rows = sorted(((cost - empty.get(function, 0), cost, function)
                   for function, cost in program.items()
                   if cost < program_total / 2 and not delivery.search(function)
                   and "below main" not in function), reverse=True)
    print(f"\n{title}: {(program_total - empty_total) / 1e6:.1f} M instructions over the empty "
          "window; the largest inclusive costs it adds (program, empty window):")
    for added, cost, function in rows[:5]:
        print(f"  {added / 1e6:+7.1f} M  ({cost / 1e6:5.1f} M, {(cost - added) / 1e6:5.1f} M)  "
              f"{function[:90]}")
PYTHON
