#!/usr/bin/env bash
# One command for the whole suite: install what is missing, build normally and with
# AddressSanitizer + UndefinedBehaviorSanitizer, run every test in both trees.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh

export QT_QPA_PLATFORM=offscreen
export DBUS_SESSION_BUS_ADDRESS=disabled
XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

# A hung test ends after five minutes. Every test passes or fails on its first run.
ctest_args=(--output-on-failure -j2 --timeout 300)

scripts/build.sh build
(cd build && ctest "${ctest_args[@]}")

scripts/build.sh build-asan -DVX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest "${ctest_args[@]}")

# The Debian package and what it installs.
scripts/test-package.sh

VX_FUZZ_SEED=8212 scripts/fuzz.sh 20
