#!/usr/bin/env bash
# One command for a new user: install what is missing, build, start Settings.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
exec build/settings/Settings "$@"
