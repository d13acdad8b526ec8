#!/usr/bin/env bash
# CSV logging benchmark: wall time of the command-line reader taking 20000 readings of the
# simulated card as fast as it can, written to a CSV file and, for comparison, to standard
# output (into /dev/null), with their ratio. Each command runs RUNS times (default 5) and the
# median counts. The file is written in the build folder, so on the disk the build lives on, not
# in a RAM file system where a disk sync costs nothing.
#   scripts/csv-bench.sh [build folder]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-5}
polls=20000
if [ ! -d "$build" ]; then
    scripts/build.sh "$build"
fi
cmake --build "$build" --target adsample >/dev/null
program=$build/adsample/adsample
[ -x "$program" ] || { echo "adsample was not built in $build" >&2; exit 1; }

work=$(mktemp -d "$build/csv-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export DALVEX32_MODE=sim
unset DALVEX32_SIM_CONFIG DALVEX32_TRACE

# Milliseconds of one run of the reader with the given extra arguments.
run_ms() {
    local start end
    start=$(date +%s%N)
    "$program" --read --interval-ms 0 --count "$polls" "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Once each first, so that the program and its libraries are in the system's cache.
run_ms >/dev/null
run_ms --csv "$work/readings.csv" >/dev/null
# The two commands take turns, so that a change in the machine's load falls on both.
for ((i = 0; i < runs; i++)); do
    run_ms >>"$work/stdout.ms"
    rm -f "$work/readings.csv"
    run_ms --csv "$work/readings.csv" >>"$work/csv.ms"
done
stdout_ms=$(median <"$work/stdout.ms")
csv_ms=$(median <"$work/csv.ms")
rows=$(($(wc -l <"$work/readings.csv") - 1))
[ "$rows" -eq "$polls" ] || { echo "the CSV file holds $rows readings, not $polls" >&2; exit 1; }

awk -v o="$stdout_ms" -v c="$csv_ms" -v n="$polls" -v r="$runs" 'BEGIN {
    printf "adsample --read --interval-ms 0 --count %d, median of %d runs\n", n, r
    printf "%-28s %10s\n", "output", "ms"
    printf "%-28s %10d\n", "standard output", o
    printf "%-28s %10d\n", "--csv FILE", c
    printf "%-28s %10.2f\n", "ratio CSV / standard output", c / (o > 0 ? o : 1)
}'
