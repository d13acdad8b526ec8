#!/usr/bin/env bash
# Builds the Debian packages vx8212-tools, libdalvex32-1, libdalvex32-dev, libvx8212-1,
# libvx8212-dev and python3-vx8212 into build-package/ (or the folder given as $1), installing
# what is missing first. They install to /usr. With --i386 first they are built for Debian's
# i386 architecture, with Debian's cross compiler, into build-package-i386/ (or the folder given).
# The packages name their maintainer, the person or team that builds them, as
# scripts/package-maintainer.sh finds it (VX_PACKAGE_MAINTAINER, else as Debian's tools do). The
# project's web page and screenshot folder are named only when VX_HOMEPAGE_URL and
# VX_SCREENSHOT_URL give them.
set -euo pipefail
cd "$(dirname "$0")/.."
arch=()
if [ "${1:-}" = --i386 ]; then
    shift
    arch=(--i386)
fi
maintainer=$(scripts/package-maintainer.sh)
scripts/install-deps.sh "${arch[@]}"
toolchain=()
if ((${#arch[@]})); then
    dir=${1:-build-package-i386}
    toolchain=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/i386-linux-gnu.cmake")
    # dpkg-buildflags, dpkg-shlibdeps and dpkg-gensymbols work for the architecture built for.
    export DEB_HOST_ARCH=i386
else
    dir=${1:-build-package}
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Debian's compiler and linker flags, hardening included (CMake does not read CPPFLAGS).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DVX_PACKAGE_MAINTAINER="$maintainer" \
    -DVX_HOMEPAGE_URL="${VX_HOMEPAGE_URL:-}" -DVX_SCREENSHOT_URL="${VX_SCREENSHOT_URL:-}" \
    "${launcher[@]}" "${toolchain[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/*.deb
