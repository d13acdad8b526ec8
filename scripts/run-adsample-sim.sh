#!/usr/bin/env bash
# One command for trying adsample without a card: install what is missing, build, and start it
# on the simulated VX-8212 (the card file named by DALVEX32_SIM_CONFIG, if set, else the built-in card).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
DALVEX32_MODE=sim exec build/adsample/adsample "$@"
