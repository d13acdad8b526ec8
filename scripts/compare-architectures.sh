#!/usr/bin/env bash
# Runs the programs of two build trees, one for amd64 and one for i386 (build/ and build-i386/
# unless given), on the same simulated card and compares what they write byte for byte: adsample's
# readings (the time column aside, the only column that follows the clock) and the port trace of
# the card library, with the DACs driven and on noisy inputs, the self-test's report, its CSV and
# trace, and the text of Settings' jumper sheet for the default settings and for a settings file.
# Ends with status 1 on any difference.
set -euo pipefail
cd "$(dirname "$0")/.."
first=${1:-build}
second=${2:-build-i386}
for tree in "$first" "$second"; do
    [ -x "$tree/adsample/adsample" ] && [ -x "$tree/settings/Settings" ] ||
        { echo "no adsample and Settings built in $tree" >&2; exit 2; }
done
first=$(cd "$first" && pwd)
second=$(cd "$second" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled DALVEX32_MODE=sim
unset DALVEX32_TRACE
failures=0

# The built-in card follows the clock on input 1 (a slow sine), so that two runs differ even on
# one machine; this card has a level there, with a gain and an offset, noise on two inputs (the
# simulated card's noise comes from a fixed seed) and calibration words off mid-scale. Every other
# input is the built-in card's, the DACs wired back to inputs 2 and 3.
cat >"$work/card.txt" <<'EOF'
channel 1 dc -0.73 gain 1.002 offset 0.0015
channel 5 dc 0.25 noise 0.004
channel 9 dc 1 noise 0.0007
eeprom 0 0083 007C 0081 0079 0085
EOF
export DALVEX32_SIM_CONFIG=$work/card.txt

cat >"$work/settings.txt" <<'EOF'
vx8212-settings = 1
base-address = 2A0
irq = 11
dac-a-range = 0-5V
dac-b-range = 0-10V
input-mode = differential
ad-range = 0-10V-low-res
power = dc-dc
EOF

# same <what> <file of the first tree> <file of the second tree>: the same bytes, and some
# (two trees that both write nothing have not been compared).
same() {
    if [ ! -s "$2" ] || [ ! -s "$3" ]; then
        echo "FAIL $1: nothing written" >&2
        failures=$((failures + 1))
    elif cmp -s "$2" "$3"; then
        echo "ok   $1: $(wc -c <"$2") bytes the same"
    else
        echo "FAIL $1 differs (< $first, > $second):" >&2
        diff "$2" "$3" | head -20 >&2
        failures=$((failures + 1))
    fi
}

# run <name> <program> <arguments>: runs the program of each tree with the card's port trace in
# <tree's folder>/<name>.trace, its output in <name>.out and its status in <name>.status.
run() {
    local name=$1 program=$2
    shift 2
    for tree in "$first" "$second"; do
        local out=$work/${tree//\//_}
        mkdir -p "$out"
        local status=0
        (cd "$out" && DALVEX32_TRACE=$out/$name.trace "$tree/$program" "$@" \
            >"$out/$name.out" 2>"$out/$name.err") || status=$?
        echo "$status" >"$out/$name.status"
    done
}
a=$work/${first//\//_}
b=$work/${second//\//_}
# succeeded <what> <name>: both trees' runs ended with status 0.
succeeded() {
    local out
    for out in "$a" "$b"; do
        [ "$(cat "$out/$2.status")" = 0 ] || {
            echo "FAIL $1 ended with status $(cat "$out/$2.status"): $(cat "$out/$2.err")" >&2
            failures=$((failures + 1))
        }
    done
}

run read adsample/adsample --read --count 100 --interval-ms 0
succeeded "adsample --read" read
for out in "$a" "$b"; do cut -d, -f2- "$out/read.out" >"$out/read.csv"; done
same "adsample --read --count 100 --interval-ms 0: readings" "$a/read.csv" "$b/read.csv"
same "adsample --read: port trace" "$a/read.trace" "$b/read.trace"
[ "$(wc -l <"$a/read.csv")" = 101 ] || {
    echo "FAIL adsample --read wrote $(wc -l <"$a/read.csv") lines, not a header and 100 polls" >&2
    failures=$((failures + 1))
}

run dacs adsample/adsample --read --count 50 --interval-ms 0 --dac0 2.4 --dac1 7.3
succeeded "adsample --read --dac0 2.4 --dac1 7.3" dacs
for out in "$a" "$b"; do cut -d, -f2- "$out/dacs.out" >"$out/dacs.csv"; done
same "adsample --read --dac0 2.4 --dac1 7.3: readings" "$a/dacs.csv" "$b/dacs.csv"
same "adsample --read --dac0 2.4 --dac1 7.3: port trace" "$a/dacs.trace" "$b/dacs.trace"

run selftest adsample/adsample --selftest --loop 0:2 --loop 1:3 --csv selftest.csv
succeeded "adsample --selftest" selftest
same "adsample --selftest: report" "$a/selftest.out" "$b/selftest.out"
same "adsample --selftest: sweep CSV" "$a/selftest.csv" "$b/selftest.csv"
same "adsample --selftest: port trace" "$a/selftest.trace" "$b/selftest.trace"

run sheet settings/Settings --export-sheet sheet.pdf
succeeded "Settings --export-sheet" sheet
run opened settings/Settings --open "$work/settings.txt" --export-sheet opened.pdf
succeeded "Settings --open <file> --export-sheet" opened
for out in "$a" "$b"; do
    for pdf in sheet opened; do
        : >"$out/$pdf.txt"
        [ -s "$out/$pdf.pdf" ] && pdftotext -layout "$out/$pdf.pdf" "$out/$pdf.txt"
        grep -q "jumper sheet" "$out/$pdf.txt" || {
            echo "FAIL $out/$pdf.pdf holds no jumper sheet" >&2
            failures=$((failures + 1))
        }
    done
done
same "Settings --export-sheet: sheet text" "$a/sheet.txt" "$b/sheet.txt"
same "Settings --open <file> --export-sheet: sheet text" "$a/opened.txt" "$b/opened.txt"

if ((failures)); then
    echo "$failures differences between $first and $second" >&2
    exit 1
fi
echo "$first and $second write the same bytes"
