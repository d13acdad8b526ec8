#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need; does nothing when all are there.
set -euo pipefail
packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools libjpeg62-turbo-dev libgl1-mesa-dev x11-utils
          xvfb xauth openbox xdotool x11-apps fonts-dejavu-core clang-format
          fonts-liberation2)
packages+=(poppler-utils)  # pdfinfo, pdftotext, pdfimages: checks of the jumper sheet PDF
packages+=(qt6-charts-dev)  # Qt Charts: adsample's live chart of the analog inputs
packages+=(dpkg-dev file pkgconf lintian desktop-file-utils appstream librsvg2-bin man-db weston qt6-wayland)  # the package and its checks
packages+=(clang-14 libclang-rt-14-dev)  # libFuzzer targets of scripts/fuzz.sh
packages+=(libxcb1-dev)  # popups ask the X window manager for a close box only
packages+=(python3)  # scripts/check-includes.py: the include layering test
packages+=(python3-pytest)  # the Python package's tests
packages+=(valgrind)  # scripts/startup-bench.sh counts instructions with callgrind
packages+=(qt6-base-private-dev)  # font families resolved through Qt's platform font database
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
