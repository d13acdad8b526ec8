#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $1 with extra cmake arguments after it).
# With --i386 first: builds for Debian's i386 architecture with Debian's cross compiler
# (cmake/toolchains/i386-linux-gnu.cmake) into build-i386/ (or the folder given), after
# scripts/install-deps.sh --i386 has installed what that needs, with the Python package's tests
# in Debian's i386 Python unpacked into the tree (scripts/i386-python.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
toolchain=()
default=build
i386=false
if [ "${1:-}" = --i386 ]; then
    shift
    i386=true
    toolchain=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/i386-linux-gnu.cmake")
    default=build-i386
fi
dir=${1:-$default}
shift || true
if $i386; then
    # The Python package's tests run in Debian's i386 Python, unpacked beside the tree. Without
    # it the tree is still built, and those two tests fail for the want of it.
    mkdir -p "$dir"
    scripts/i386-python.sh "$dir/python-i386" ||
        echo "build.sh: no i386 Python for the Python package's tests in $dir" >&2
    toolchain+=(-DVX_TARGET_PYTHON="$(cd "$dir" && pwd)/python-i386/python3")
fi
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${toolchain[@]}" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
