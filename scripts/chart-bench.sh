#!/usr/bin/env bash
# Chart benchmark: what a poll costs the chart window of adsample at one minute and at an hour
# of history on the default 60-second span, each figure beside its goal. The readings come one
# second apart on a clock that runs as fast as the polls go (adsample_chartbench).
#   - the process's CPU per poll, the window painting each poll (offscreen), in minutes 1 to 5
#     and 55 to 60, and its resident memory at 5 and at 60 minutes;
#   - the instructions of the chart's share of a poll and of painting the window, counted by
#     callgrind between the benchmark's own toggles (valgrind must be installed).
#   scripts/chart-bench.sh [build folder]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
polls=${POLLS:-10}
if [ ! -d "$build" ]; then
    scripts/build.sh "$build"
fi
cmake --build "$build" --target adsample_chartbench >/dev/null
bench=$build/adsample/bench/adsample_chartbench
[ -x "$bench" ] || { echo "adsample_chartbench was not built in $build" >&2; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

work=$(mktemp -d "$build/chart-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$bench" cpu 2>/dev/null >"$work/cpu"
figure() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
early=$(figure cpu_per_poll_ms_min1to5 "$work/cpu")
late=$(figure cpu_per_poll_ms_min55to60 "$work/cpu")
mb5=$(figure rss_mb_min5 "$work/cpu")
mb60=$(figure rss_mb_min60 "$work/cpu")

valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file="$work/callgrind.%p" \
    "$bench" instructions "$polls" >/dev/null 2>"$work/valgrind.log" ||
    { cat "$work/valgrind.log" >&2; exit 1; }
# Each dump names its part in its trigger line; its totals are the instructions collected.
perpoll() {
    local file
    file=$(grep -l "^desc: Trigger: Client Request: $1\$" "$work"/callgrind.*)
    awk -v n="$polls" '/^totals:/ { printf "%.2f", $2 / n / 1e6 }' "$file"
}

awk -v e="$early" -v l="$late" -v m5="$mb5" -v m60="$mb60" \
    -v u1="$(perpoll 'chart update at 1 min')" -v u60="$(perpoll 'chart update at 60 min')" \
    -v p1="$(perpoll 'window paint at 1 min')" -v p60="$(perpoll 'window paint at 60 min')" '
BEGIN {
    printf "%-46s %10s %10s %s\n", "chart window, 60 s span", "1 min", "60 min", "goal"
    printf "%-46s %10.2f %10.2f %s\n", "CPU per poll, ms (min 1-5, min 55-60)", e, l,
           sprintf("60 min at most 1.3 x 1 min: %.2f x", l / e)
    printf "%-46s %10.2f %10.2f %s\n", "instructions per poll, chart, M", u1, u60, "at most 5 M"
    printf "%-46s %10.2f %10.2f\n", "instructions per poll, window painted, M", p1, p60
    printf "%-46s %10.1f %10.1f %s\n", "resident memory, MB (at 5 min, at 60 min)", m5, m60,
           sprintf("at most 3 MB more: %+.1f MB", m60 - m5)
}'
