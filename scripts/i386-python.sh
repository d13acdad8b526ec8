#!/usr/bin/env bash
# Unpacks Debian's i386 Python 3 into a folder of the i386 build tree, for the Python package's
# tests there: the package loads the card library into the Python that runs it, so the i386
# library needs an i386 Python. Debian's python3:i386 cannot be installed beside the amd64 one
# (apt would take the amd64 Python away), so its three packages are fetched with apt-get
# download and unpacked here, never installed; the i386 libraries they load (libffi8:i386 and
# the rest) come with scripts/install-deps.sh --i386.
#   scripts/i386-python.sh <folder>     writes <folder>/python3, a launcher of that Python
# Does nothing when the folder holds a working one already. The three packages are kept in the
# user's cache folder (XDG_CACHE_HOME, else ~/.cache) after the first download.
set -euo pipefail
if (($# != 1)); then
    echo "usage: $0 <folder>" >&2
    exit 2
fi
folder=$1
launcher=$folder/python3
# The launcher runs the unpacked interpreter on its own standard library, with Debian's
# architecture-independent Python packages (pytest) after whatever PYTHONPATH the caller gives.
works() {
    [ -x "$launcher" ] &&
        "$launcher" -c 'import ctypes, struct, pytest; assert struct.calcsize("P") == 4' 2>/dev/null
}
if works; then
    exit 0
fi
rm -rf "$folder"
mkdir -p "$folder"
version=3.11
# The packages are fetched once into the user's cache, so that later trees need no network.
cache=${XDG_CACHE_HOME:-${HOME:-$(dirname "$folder")}/.cache}/vx8212/i386-python$version
shopt -s nullglob
debs=("$cache"/*.deb)
if ((${#debs[@]} != 3)); then
    rm -rf "$cache"
    mkdir -p "$cache"
    (cd "$cache" &&
        apt-get download -qq "python$version-minimal:i386" "libpython$version-minimal:i386" \
            "libpython$version-stdlib:i386" 2>&1 |
        grep -v '^W: Download is performed unsandboxed' || true)
    debs=("$cache"/*.deb)
fi
if ((${#debs[@]} != 3)); then
    echo "$0: apt-get download did not give Debian's i386 python$version packages" >&2
    exit 1
fi
for deb in "${debs[@]}"; do
    dpkg-deb -x "$deb" "$folder/unpacked"
done
cat >"$launcher" <<LAUNCHER
#!/bin/sh
# Debian's i386 Python $version, unpacked beside the i386 build by scripts/i386-python.sh.
here=\$(dirname "\$(readlink -f "\$0")")
PYTHONHOME=\$here/unpacked/usr
PYTHONPATH=\${PYTHONPATH:+\$PYTHONPATH:}/usr/lib/python3/dist-packages
# The amd64 Python's pytest plugins may hold compiled code; the tests need none of them.
PYTEST_DISABLE_PLUGIN_AUTOLOAD=1
export PYTHONHOME PYTHONPATH PYTEST_DISABLE_PLUGIN_AUTOLOAD
exec "\$here/unpacked/usr/bin/python$version" "\$@"
LAUNCHER
chmod +x "$launcher"
if ! works; then
    echo "$0: the unpacked i386 Python in $folder does not run with ctypes and pytest" >&2
    "$launcher" -c 'import ctypes, struct, pytest' || true
    exit 1
fi
