#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each over its seed corpus, then
# for SECONDS more of new inputs (default 20). Fails on the first input that breaks a target;
# the input is kept as build-fuzz/artifacts/<target>-crash-... to replay with the target.
# VX_FUZZ_SEED fixes the fuzzer's random seed, so that a run can be repeated input for input.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
dir=build-fuzz
targets=(fuzz_baseaddress fuzz_cardfile fuzz_jpeg fuzz_rtfreader fuzz_serialframes)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_FUZZ=ON \
    -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}"

# Seeds: the committed corpus of each target. The JPEG loader's are small pictures, so that each
# run is short; the board photograph the setup window shows is one more seed, in a folder of its
# own, since the fuzzer takes folders.
photograph=$dir/seeds/jpeg-photograph
rm -rf "$photograph"
mkdir -p "$photograph"
cp settings/setupwindow/pictures/board.jpg "$photograph/"
seeds_of() {
    local name=${1#fuzz_}
    echo "fuzz/corpus/$name"
    [ "$name" = jpeg ] && echo "$photograph"
    return 0
}

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$dir/artifacts"
for target in "${targets[@]}"; do
    # New inputs go to a working corpus in the build folder; the committed seeds stay as they are.
    work="$dir/corpus/${target#fuzz_}"
    mkdir -p "$work"
    mapfile -t seeds < <(seeds_of "$target")
    echo "== $target: seeds, then $seconds s of new inputs"
    "$dir/fuzz/$target" ${VX_FUZZ_SEED:+-seed="$VX_FUZZ_SEED"} -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target-" "$work" "${seeds[@]}" \
        2>"$dir/$target.log" || { tail -n 60 "$dir/$target.log"; exit 1; }
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$dir/$target.log" |
        sed "s/^/   /"
done
echo "fuzzing: ${#targets[@]} targets ran clean"
