#!/usr/bin/env bash
# Takes the README's pictures of adsample's window on the simulated card, polling after Begin,
# with the frame openbox draws, on a virtual X display of its own: docs/adsample.png, and
# docs/adsample-logging.png once Log... has started a log. Run it after a build.
#   scripts/screenshot-adsample.sh [build folder] [pictures folder]      (build, docs)
# QT_SCALE_FACTOR=2 in the environment takes them at twice the size.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
pictures=$(realpath "${2:-docs}")
if ! [ -x "$build/adsample/adsample" ]; then
    echo "$0: no $build/adsample/adsample; build first" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VX_PROGRAM=$(realpath "$build/adsample/adsample") VX_PICTURES=$pictures
# The log goes to the dialog's suggested name in the program's working folder.
cd "$work"
"$OLDPWD/scripts/xvfb-openbox.sh" bash -c '
set -euo pipefail
DALVEX32_MODE=sim "$VX_PROGRAM" &
program=$!
trap "kill $program 2>/dev/null; wait $program 2>/dev/null || true" EXIT
find() {
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 && return
        sleep 0.05
    done
    echo "no window named $1" >&2
    return 1
}
window=$(find "^Easy A/D And D/A Sample\$")
xdotool mousemove 0 0 windowactivate --sync "$window" key alt+b
# The first poll comes a second after Begin; the picture waits for the second.
sleep 2.5
import -frame -window "$window" "$VX_PICTURES/adsample.png"
xdotool key alt+l
dialog=$(find "^Choose the file to log the readings to\$")
xdotool windowactivate --sync "$dialog" key Return
sleep 2
import -frame -window "$window" "$VX_PICTURES/adsample-logging.png"
'
