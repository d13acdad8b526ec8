#!/usr/bin/env bash
# Builds the Debian packages and checks what they install: the install to a temporary DESTDIR, the
# menu entries and metainfo, a program of a user's own built against the installed port library,
# the installed programs' RUNPATH, the manual pages, lintian on the package, and both programs
# starting on a Wayland compositor.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=build-package
scripts/package.sh "$build" >/dev/null
mapfile -t debs < <(ls "$build"/*.deb)
tools_deb=$(ls "$build"/vx8212-tools_*.deb)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL $*" >&2
    failures=$((failures + 1))
}
ok() { echo "ok   $*"; }

# runpaths <file>: the RUNPATH and RPATH entries of an ELF file, one a line.
runpaths() {
    readelf -d "$1" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p'
}

# --- Installed to /usr, as the package is.
root=$work/root
DESTDIR=$root cmake --install "$build" >/dev/null
libdir=$(dirname "$(find "$root" -name libdalvex32.so.1)")
for f in usr/bin/vx8212-settings usr/bin/vx8212-adsample usr/include/dalvex32.h \
    usr/share/applications/org.vx8212.Settings.desktop \
    usr/share/applications/org.vx8212.AdSample.desktop \
    usr/share/metainfo/org.vx8212.Settings.metainfo.xml \
    usr/share/metainfo/org.vx8212.AdSample.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/org.vx8212.Settings.svg \
    usr/share/icons/hicolor/48x48/apps/org.vx8212.AdSample.png \
    usr/share/man/man1/vx8212-settings.1.gz usr/share/man/man1/vx8212-adsample.1.gz; do
    [ -e "$root/$f" ] || fail "not installed: /$f"
done
[ -L "$libdir/libdalvex32.so" ] && [ -L "$libdir/libdalvex32.so.1" ] &&
    [ -f "$libdir/libdalvex32.so.1.0.0" ] || fail "libdalvex32.so.1 and its links"
# The chart and self-test windows: a module in the programs' private folder, the only installed
# file that needs Qt Charts, which the program loads when one of them opens.
module=$libdir/vx8212/adsample-charts.so
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
[ -f "$module" ] || fail "not installed: ${module#"$root"}"
needed "$module" | grep -q '^libQt6Charts' || fail "${module#"$root"} does not need Qt Charts"
! needed "$root/usr/bin/vx8212-adsample" | grep -q '^libQt6Charts' ||
    fail "vx8212-adsample needs Qt Charts at start"
# Settings' printing likewise: the only installed file that needs Qt PrintSupport.
printing=$libdir/vx8212/settings-printing.so
[ -f "$printing" ] || fail "not installed: ${printing#"$root"}"
needed "$printing" | grep -q '^libQt6PrintSupport' ||
    fail "${printing#"$root"} does not need Qt PrintSupport"
! needed "$root/usr/bin/vx8212-settings" | grep -q '^libQt6PrintSupport' ||
    fail "vx8212-settings needs Qt PrintSupport at start"
[ -e "$libdir/pkgconfig/dalvex32.pc" ] && [ -e "$libdir/cmake/dalvex32/dalvex32Config.cmake" ] ||
    fail "pkg-config file or CMake package of libdalvex32"
unwanted=$(find "$root" \( -name 'tst_*' -o -name '*bench*' -o -name 'draw*' -o -name 'render*' \
    -o -name Settings -o -name adsample \) -printf '/%P\n')
[ -z "$unwanted" ] || fail "test tools or build-tree names installed: $unwanted"
if grep -rl --binary-files=text -F "$src" "$root" >"$work/refs"; then
    fail "installed files name the source or build tree: $(tr '\n' ' ' <"$work/refs")"
fi
ok "installed to DESTDIR (programs, chart windows' and printing modules, library with links, header, pkg-config, CMake package)"

# No RUNPATH at all in an install to /usr.
for f in "$root"/usr/bin/* "$libdir"/libdalvex32.so.1.0.0 "$module" "$printing"; do
    [ -z "$(runpaths "$f")" ] || fail "RUNPATH in /${f#"$root"/}: $(runpaths "$f")"
done
ok "no RUNPATH in the programs, modules and library installed to /usr"

# --- Menu entries and metainfo.
for f in "$root"/usr/share/applications/*.desktop; do
    desktop-file-validate "$f" || fail "desktop-file-validate $(basename "$f")"
done
for f in "$root"/usr/share/metainfo/*.xml; do
    appstreamcli validate --no-net --explain "$f" >"$work/as.log" 2>&1 ||
        { cat "$work/as.log" >&2; fail "appstreamcli validate $(basename "$f")"; }
done
ok "desktop files and metainfo validate"

# --- Manual pages: no warnings from man's formatter.
for f in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$f" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings $(basename "$f"): $warnings"
done
ok "manual pages format without warnings"

# --- A program of a user's own, built against the installed library both ways.
export LD_LIBRARY_PATH=$libdir
cmake -S dist/consumer -B "$work/consumer" -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
cmake --build "$work/consumer" >/dev/null
out=$(DALVEX32_MODE=sim "$work/consumer/consumer" 300) || fail "consumer (CMake) failed: $out"
[[ $out == *"configuration register"* ]] || fail "consumer (CMake) printed: $out"
flags=$(PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_PATH=$libdir/pkgconfig \
    pkg-config --cflags --libs dalvex32)
cc dist/consumer/consumer.c $flags -o "$work/consumer-pc"
out=$(DALVEX32_MODE=sim "$work/consumer-pc" 300) || fail "consumer (pkg-config) failed: $out"
[[ $out == *"configuration register"* ]] || fail "consumer (pkg-config) printed: $out"
ok "consumer built with find_package(dalvex32) and pkg-config, runs on the simulated card: $out"

# --- Another prefix: the programs' RUNPATH is that prefix's library folder and nothing else.
# Built again: the programs name their modules by their paths from the program's folder,
# which the prefix's folders decide.
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/opt/vx8212 >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
DESTDIR=$work/opt cmake --install "$build" >/dev/null
opt=$work/opt/opt/vx8212
[ "$(runpaths "$opt/bin/vx8212-adsample")" = /opt/vx8212/lib ] ||
    fail "RUNPATH of vx8212-adsample: $(runpaths "$opt/bin/vx8212-adsample")"
for f in adsample-charts.so settings-printing.so; do
    [ -f "$opt/lib/vx8212/$f" ] || fail "not installed: /opt/vx8212/lib/vx8212/$f"
done
for f in "$opt/bin/vx8212-settings" "$opt/lib/libdalvex32.so.1.0.0" "$opt/lib/vx8212/adsample-charts.so" \
    "$opt/lib/vx8212/settings-printing.so"; do
    [ -z "$(runpaths "$f")" ] || fail "RUNPATH of ${f#"$work"/opt}: $(runpaths "$f")"
done
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
ok "installed to /opt/vx8212: vx8212-adsample's RUNPATH is /opt/vx8212/lib, no other"

# --- The packages: together they hold exactly what cmake --install puts in place.
for deb in "${debs[@]}"; do
    dpkg-deb -x "$deb" "$work/debs"
done
(cd "$root" && find . ! -type d | sort) >"$work/installed.list"
(cd "$work/debs" && find . ! -type d | sort) >"$work/packaged.list"
diff "$work/installed.list" "$work/packaged.list" >&2 ||
    fail "the packages differ from the install (< installed only, > packaged only)"
dpkg-deb -f "$tools_deb" Depends | grep -q 'libdalvex32-1 (= ' ||
    fail "vx8212-tools does not depend on libdalvex32-1"
dpkg-deb -f "$tools_deb" Depends | grep -q libqt6widgets6 || fail "shlibs dependencies missing"
for deb in "${debs[@]}"; do
    if ! lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
        cat "$work/lintian.log" >&2
        fail "lintian reports errors on $(basename "$deb")"
    else
        ok "lintian: no error on $(basename "$deb")"
        grep -v 'root privileges' "$work/lintian.log" | sed 's/^/     /' || true
    fi
done

# --- Installed by dpkg and removed again, in a dpkg database of its own: the library package
# leaves nothing behind. Any maintainer script, even an empty postrm, would keep it in state "rc"
# (removed, configuration kept) until it is purged; dpkg's ldconfig trigger needs none.
lib_deb=$(ls "$build"/libdalvex32-1_*.deb)
scripts=$(dpkg-deb --ctrl-tarfile "$lib_deb" | tar -t |
    sed -n 's#^\./\(preinst\|postinst\|prerm\|postrm\)$#\1#p')
[ -z "$scripts" ] || fail "maintainer scripts in libdalvex32-1: $scripts"
[ "$(dpkg-deb --info "$lib_deb" triggers)" = "activate-noawait ldconfig" ] ||
    fail "libdalvex32-1 does not activate the ldconfig trigger"
mkdir -p "$work/dpkg/var/lib/dpkg/info" "$work/dpkg/var/lib/dpkg/updates"
touch "$work/dpkg/var/lib/dpkg/status" "$work/dpkg/var/lib/dpkg/available"
# dpkg on that database; a script, if one came, runs without a chroot.
scratch_dpkg() { dpkg --root="$work/dpkg" --force-script-chrootless "$@"; }
state() { scratch_dpkg -l libdalvex32-1 2>/dev/null | awk '$2 ~ /^libdalvex32-1/ {print $1}'; }
scratch_dpkg --force-depends -i "$lib_deb" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; fail "dpkg -i libdalvex32-1"; }
[ "$(state)" = ii ] || fail "libdalvex32-1 after dpkg -i: state '$(state)', not ii"
scratch_dpkg -r libdalvex32-1 >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; fail "dpkg -r libdalvex32-1"; }
case $(state) in
"" | un | pn) ok "libdalvex32-1: only the ldconfig trigger, nothing left after a remove" ;;
*) fail "libdalvex32-1 after a remove: dpkg -l gives state '$(state)', not gone" ;;
esac
[ -z "$(find "$work/dpkg/usr" -name 'libdalvex32*' 2>/dev/null)" ] ||
    fail "files of libdalvex32-1 left after a remove"

# --- Both installed programs on a Wayland compositor.
scripts/test-wayland.sh "$root/usr/bin/vx8212-settings" "$root/usr/bin/vx8212-adsample" ||
    fail "programs on Wayland"

if ((failures)); then
    echo "$failures package checks failed" >&2
    exit 1
fi
echo "Package checks passed: ${debs[*]}"
