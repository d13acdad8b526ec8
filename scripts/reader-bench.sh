#!/usr/bin/env bash
# Reader benchmark: the instructions the command-line reader spends per poll of the simulated
# card, as fast as it can go (--interval-ms 0), writing a CSV file and writing standard output
# (into /dev/null), counted with valgrind's callgrind on the built program as a user runs it.
# A poll's cost is that of a run of 20000 polls less that of a run of one, over the 19999 polls
# between them, so the start and the end of the program drop out. Then, per poll, the largest
# inclusive costs, which is where to look first. The goal: at most 30000 instructions per poll,
# so that on a processor ten times slower the card's bus, not the program, sets the pace.
# Instruction counts do not depend on the machine's load, so the figures compare across runs.
#   scripts/reader-bench.sh [build folder]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
polls=20000
goal=30000
if [ ! -d "$build" ]; then
    scripts/build.sh "$build"
fi
cmake --build "$build" --target adsample >/dev/null
program=$build/adsample/adsample
[ -x "$program" ] || { echo "adsample was not built in $build" >&2; exit 1; }

work=$(mktemp -d "$build/reader-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export DALVEX32_MODE=sim
unset DALVEX32_SIM_CONFIG DALVEX32_TRACE

# count NAME POLLS [ARGUMENTS...]: the instructions of one run of the reader
count() {
    local name=$1 count=$2
    shift 2
    valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" \
        "$program" --read --interval-ms 0 --count "$count" "$@" >/dev/null 2>"$work/$name.log" ||
        { cat "$work/$name.log" >&2; exit 1; }
    sed -n 's/^summary: *\([0-9]*\).*/\1/p; s/^totals: *\([0-9]*\).*/\1/p' "$work/$name.out" |
        head -n1
}

file_many=$(count file-many "$polls" --csv "$work/many.csv")
file_one=$(count file-one 1 --csv "$work/one.csv")
out_many=$(count stdout-many "$polls")
out_one=$(count stdout-one 1)
rows=$(($(wc -l <"$work/many.csv") - 1))
[ "$rows" -eq "$polls" ] || { echo "the CSV file holds $rows readings, not $polls" >&2; exit 1; }

awk -v fm="$file_many" -v fo="$file_one" -v om="$out_many" -v oo="$out_one" -v n="$polls" \
    -v g="$goal" 'BEGIN {
    printf "adsample --read --interval-ms 0, instructions per poll: (%d polls - 1 poll) / %d\n", n, n - 1
    printf "%-18s %18s %14s %10s %s\n", "output", "instructions", "per poll", "goal", ""
    f = (fm - fo) / (n - 1); o = (om - oo) / (n - 1)
    printf "%-18s %18d %14.0f %10d %s\n", "--csv FILE", fm, f, g, f <= g ? "within" : "OVER"
    printf "%-18s %18d %14.0f %10d %s\n", "standard output", om, o, g, o <= g ? "within" : "OVER"
}'

# The largest inclusive costs per poll of the run to a file: each function's cost in the long
# run less that in the short one. The frames every poll passes through (the start of the
# process, main, the reader's loop) hold all of it and say nothing, so they are left out.
for name in file-many file-one; do
    callgrind_annotate --inclusive=yes --auto=no --threshold=100 "$work/$name.out" \
        >"$work/$name.txt"
done
python3 - "$PWD/scripts" "$work" "$polls" <<'PYTHON'
import re
import sys

sys.path.insert(0, sys.argv.pop(1))  # scripts/, for callgrindcosts
import callgrindcosts  # noqa: E402

work, polls = sys.argv[1], int(sys.argv[2])
frames = re.compile(r"below main|^main$|^runReader\(|^0x[0-9a-f]+$|libc_start")


def costs(name):
    return callgrindcosts.costs(f"{work}/{name}.txt")


many, one = costs("file-many"), costs("file-one")
rows = sorted(((cost - one.get(function, 0)) / (polls - 1), function)
              for function, cost in many.items() if not frames.search(function))
print("\nThe largest inclusive costs per poll, --csv FILE:")
for per_poll, function in reversed(rows[-12:]):
    print(f"  {per_poll:9.0f}  {function[:100]}")
PYTHON
