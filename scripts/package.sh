#!/usr/bin/env bash
# Builds the Debian packages vx8212-tools, libdalvex32-1 and libdalvex32-dev into build-package/
# (or the folder given as $1), installing what is missing first. They install to /usr.
# The packages name their maintainer, the person or team that builds them, as
# scripts/package-maintainer.sh finds it (VX_PACKAGE_MAINTAINER, else as Debian's tools do). The
# project's web page and screenshot folder are named only when VX_HOMEPAGE_URL and
# VX_SCREENSHOT_URL give them.
set -euo pipefail
cd "$(dirname "$0")/.."
maintainer=$(scripts/package-maintainer.sh)
scripts/install-deps.sh
dir=${1:-build-package}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Debian's compiler and linker flags, hardening included (CMake does not read CPPFLAGS).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DVX_PACKAGE_MAINTAINER="$maintainer" \
    -DVX_HOMEPAGE_URL="${VX_HOMEPAGE_URL:-}" -DVX_SCREENSHOT_URL="${VX_SCREENSHOT_URL:-}" \
    "${launcher[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/*.deb
