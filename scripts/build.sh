#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $1 with extra cmake arguments after it).
# With --i386 first: builds for Debian's i386 architecture with Debian's cross compiler
# (cmake/toolchains/i386-linux-gnu.cmake) into build-i386/ (or the folder given), after
# scripts/install-deps.sh --i386 has installed what that needs.
set -euo pipefail
cd "$(dirname "$0")/.."
toolchain=()
default=build
if [ "${1:-}" = --i386 ]; then
    shift
    toolchain=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/i386-linux-gnu.cmake")
    default=build-i386
fi
dir=${1:-$default}
shift || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${toolchain[@]}" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
