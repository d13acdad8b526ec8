#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need; does nothing when all are there.
# Never takes a package away to put another in.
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
# With --i386: what the i386 build needs beside them (scripts/build.sh --i386): Debian's cross
# compiler and the i386 libraries and headers, installed beside the amd64 ones (multiarch). Qt's
# code generators and every program the build and the tests run stay the amd64 ones.
i386=false
[ "${1:-}" = --i386 ] && i386=true
if $i386; then
    packages+=(crossbuild-essential-i386)
    packages+=(qt6-base-dev:i386 qt6-base-private-dev:i386 qt6-charts-dev:i386)
    packages+=(libjpeg62-turbo-dev:i386 libgl1-mesa-dev:i386 libxcb1-dev:i386)
    # What Debian's i386 Python, unpacked for the Python package's tests
    # (scripts/i386-python.sh), loads for ctypes and its standard library.
    packages+=(libffi8:i386 libexpat1:i386 zlib1g:i386 libssl3:i386)
fi
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if $i386 && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    "${sudo_cmd[@]}" apt-get update -qq
    # An i386 package that could only come in by taking an amd64 one away is refused: apt's
    # plan is read first, and nothing is installed when it would remove any package.
    if $i386; then
        plan=$(apt-get -s install "${missing[@]}")
        if grep '^Remv ' <<<"$plan" >&2; then
            echo "install-deps.sh: installing ${missing[*]} would remove the packages above;" \
                "nothing installed" >&2
            exit 1
        fi
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-remove "${missing[@]}"
fi
