#!/usr/bin/env bash
# One command for the whole suite: install what is missing, build normally, for i386 and with
# AddressSanitizer + UndefinedBehaviorSanitizer, run every test in the three trees, compare what
# the amd64 and i386 programs write, and build and check the packages of both architectures.
# VX_SKIP_I386=1 leaves out everything i386: its packages, its build and its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
i386=true
[ "${VX_SKIP_I386:-}" = 1 ] && i386=false
if $i386; then
    scripts/install-deps.sh --i386
else
    scripts/install-deps.sh
fi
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

# The i386 tree, built with Debian's cross compiler and run natively: the same tests, the
# Python package's in Debian's i386 Python unpacked beside the tree (it cannot be installed
# beside the amd64 one), then the programs of both trees on the same simulated card, byte for
# byte.
if $i386; then
    scripts/build.sh --i386 build-i386
    (cd build-i386 && ctest "${ctest_args[@]}")
    scripts/compare-architectures.sh build build-i386
fi

scripts/build.sh build-asan -DVX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest "${ctest_args[@]}")

# The Debian package and what it installs.
scripts/test-package.sh
if $i386; then
    scripts/test-package-i386.sh
fi

VX_FUZZ_SEED=8212 scripts/fuzz.sh 20
