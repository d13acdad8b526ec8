#!/usr/bin/env bash
# Builds the Debian packages and checks what they install: the install to a temporary DESTDIR, the
# menu entries and metainfo, a program of a user's own built against the installed port library,
# the card library's examples built against the installed card library and run on the simulated
# card and on a port library of this test's own, the Python example on the installed Python
# package, the installed programs' RUNPATH, the manual pages, lintian on the packages, and both
# programs starting on a Wayland compositor.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=build-package
# The maintainer is the one given, else the user who builds, as Debian's tools find them.
given=$(VX_PACKAGE_MAINTAINER="A Packager <packager@example.net>" scripts/package-maintainer.sh)
[ "$given" = "A Packager <packager@example.net>" ] || { echo "FAIL maintainer given: $given" >&2; exit 1; }
given=$(env -u VX_PACKAGE_MAINTAINER DEBFULLNAME="B Builder" DEBEMAIL=b@builder.test \
    scripts/package-maintainer.sh)
[ "$given" = "B Builder <b@builder.test>" ] || { echo "FAIL maintainer from DEBEMAIL: $given" >&2; exit 1; }
own=$(env -u VX_PACKAGE_MAINTAINER -u DEBFULLNAME -u NAME -u DEBEMAIL -u EMAIL \
    scripts/package-maintainer.sh)
[[ $own == *" <$(id -un)@"*">" ]] || { echo "FAIL maintainer of the user who builds: $own" >&2; exit 1; }
# The packages of this check are signed by the packager's own maintainer when one is given, and
# else by the check, at an address of the domain kept for names that are not real.
if [ -z "${VX_PACKAGE_MAINTAINER:-}" ] && [ -z "${DEBEMAIL:-}" ]; then
    export VX_PACKAGE_MAINTAINER="VX-8212 package check <package-check@vx8212.invalid>"
fi
scripts/package.sh "$build" >/dev/null
mapfile -t debs < <(ls "$build"/*.deb)
tools_deb=$(ls "$build"/vx8212-tools_*.deb)
version=$(dpkg-deb -f "$tools_deb" Version)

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
# The install manifest names exactly what is installed: removing its files leaves nothing behind.
sort "$build/install_manifest.txt" >"$work/manifest.list"
(cd "$root" && find . ! -type d -printf '/%P\n' | sort) >"$work/destdir.list"
if diff "$work/manifest.list" "$work/destdir.list" >"$work/manifest.diff"; then
    ok "install_manifest.txt lists the $(wc -l <"$work/manifest.list") files installed, no other"
else
    cat "$work/manifest.diff" >&2
    fail "install_manifest.txt and the install differ (< in the manifest only, > installed only)"
fi
libdir=$(dirname "$(find "$root" -name libdalvex32.so.1)")
for f in usr/bin/vx8212-settings usr/bin/vx8212-adsample usr/include/dalvex32.h \
    usr/share/applications/org.vx8212.Settings.desktop \
    usr/share/applications/org.vx8212.AdSample.desktop \
    usr/share/metainfo/org.vx8212.Settings.metainfo.xml \
    usr/share/metainfo/org.vx8212.AdSample.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/org.vx8212.Settings.svg \
    usr/share/icons/hicolor/48x48/apps/org.vx8212.AdSample.png \
    usr/share/man/man1/vx8212-settings.1.gz usr/share/man/man1/vx8212-adsample.1.gz \
    usr/include/vx8212.h usr/include/vx8212.hpp usr/share/man/man3/vx8212.3.gz \
    usr/share/doc/libvx8212-dev/examples/read_card.c \
    usr/share/doc/libvx8212-dev/examples/CMakeLists.txt \
    usr/share/doc/python3-vx8212/examples/read_card.py; do
    [ -e "$root/$f" ] || fail "not installed: /$f"
done
[ -L "$libdir/libdalvex32.so" ] && [ -L "$libdir/libdalvex32.so.1" ] &&
    [ -f "$libdir/libdalvex32.so.1.0.0" ] || fail "libdalvex32.so.1 and its links"
[ -L "$libdir/libvx8212.so" ] && [ -L "$libdir/libvx8212.so.1" ] &&
    [ -f "$libdir/libvx8212.so.1.0.0" ] || fail "libvx8212.so.1 and its links"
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
[ -e "$libdir/pkgconfig/vx8212.pc" ] && [ -e "$libdir/cmake/vx8212/vx8212Config.cmake" ] ||
    fail "pkg-config file or CMake package of libvx8212"
unwanted=$(find "$root" \( -name 'tst_*' -o -name '*bench*' -o -name 'draw*' -o -name 'render*' \
    -o -name Settings -o -name adsample \) -printf '/%P\n')
[ -z "$unwanted" ] || fail "test tools or build-tree names installed: $unwanted"
if grep -rl --binary-files=text -F "$src" "$root" >"$work/refs"; then
    fail "installed files name the source or build tree: $(tr '\n' ' ' <"$work/refs")"
fi
ok "installed to DESTDIR (programs, chart windows' and printing modules, both libraries with links, headers, pkg-config, CMake packages)"

# No RUNPATH at all in an install to /usr.
for f in "$root"/usr/bin/* "$libdir"/libdalvex32.so.1.0.0 "$libdir"/libvx8212.so.1.0.0 "$module" \
    "$printing"; do
    [ -z "$(runpaths "$f")" ] || fail "RUNPATH in /${f#"$root"/}: $(runpaths "$f")"
done
ok "no RUNPATH in the programs, modules and libraries installed to /usr"

# --- Menu entries and metainfo.
for f in "$root"/usr/share/applications/*.desktop; do
    desktop-file-validate "$f" || fail "desktop-file-validate $(basename "$f")"
done
for f in "$root"/usr/share/metainfo/*.xml; do
    # Pedantic: the only note is the one on the upper-case letters of the component IDs, which
    # are the installed files' names.
    appstreamcli validate --no-net --pedantic --explain "$f" >"$work/as.log" 2>&1 ||
        { cat "$work/as.log" >&2; fail "appstreamcli validate $(basename "$f")"; }
    if grep -E '^[EWIP]: ' "$work/as.log" | grep -v ' cid-contains-uppercase-letter ' >&2; then
        fail "appstreamcli validate --pedantic $(basename "$f")"
    fi
done
# A menu entry under Electronics names Development or Education as its main category.
for f in "$root"/usr/share/applications/*.desktop; do
    categories=$(sed -n 's/^Categories=//p' "$f")
    [[ ";$categories" == *";Electronics;"* && ";$categories" =~ \;(Development|Education)\; ]] ||
        fail "$(basename "$f") files Electronics under another main category: $categories"
done
ok "desktop files and metainfo validate (appstreamcli --pedantic)"

# No made-up address: the metainfo and the packages name a web page only when one is configured
# (none here), and the maintainer is the one the packages were built for.
placeholder='(@|//|\.)example\.(org|com|net)'
if grep -rlE --binary-files=text "$placeholder" "$root" >"$work/placeholders"; then
    fail "installed files name a placeholder address: $(tr '\n' ' ' <"$work/placeholders")"
fi
! grep -l '<url\|<screenshots>' "$root"/usr/share/metainfo/*.xml ||
    fail "the metainfo names a web page or screenshots that were not configured"
for deb in "${debs[@]}"; do
    [ "$(dpkg-deb -f "$deb" Maintainer)" = "$VX_PACKAGE_MAINTAINER" ] ||
        fail "$(basename "$deb") names the maintainer $(dpkg-deb -f "$deb" Maintainer)"
    [ -z "$(dpkg-deb -f "$deb" Homepage)" ] ||
        fail "$(basename "$deb") names the homepage $(dpkg-deb -f "$deb" Homepage)"
done
[[ $(zcat "$root/usr/share/doc/vx8212-tools/changelog.gz") == *" -- $VX_PACKAGE_MAINTAINER  "* ]] ||
    fail "the changelog is not signed by the packages' maintainer"
ok "no placeholder address; maintainer $VX_PACKAGE_MAINTAINER, no homepage"

# --- Manual pages: no warnings from man's formatter.
for f in "$root"/usr/share/man/man1/*.1.gz "$root"/usr/share/man/man3/*.3.gz; do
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

# --- The card library's examples, built against the installed library both ways: the C one as
# strict C99, so that the installed header is C99.
pc_card() {
    PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config "$@" vx8212
}
read -ra card_flags <<<"$(pc_card --cflags --libs)"
cc -std=c99 -Wall -Wextra -pedantic -Werror examples/read_card.c "${card_flags[@]}" \
    -o "$work/read_card-pc" || fail "read_card.c does not build with pkg-config"
c++ -std=c++17 -Wall -Wextra -pedantic -Werror examples/read_card.cpp "${card_flags[@]}" \
    -o "$work/read_card_cpp-pc" || fail "read_card.cpp does not build with pkg-config"
cmake -S "$root/usr/share/doc/libvx8212-dev/examples" -B "$work/examples" \
    -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null &&
    cmake --build "$work/examples" >/dev/null ||
    fail "the installed examples do not build with CMake"
# The last run, with pkg-config, leaves its port trace for the comparison below.
for program in "$work/examples/read_card" "$work/read_card-pc"; do
    rm -f "$work/sim.trace"
    out=$(DALVEX32_MODE=sim DALVEX32_TRACE="$work/sim.trace" "$program" 2>&1) ||
        fail "$program on the simulated card: $out"
    [[ $out == *"DAC 0 set to 2.4 V: 2.39990234375 V written"* &&
        $out == *"PASS: input 2 follows DAC 0 within 20 mV"* &&
        $out == *"both DACs set to 0 V"* ]] || fail "$program on the simulated card printed: $out"
done
ok "read_card built with pkg-config and find_package(vx8212), run on the simulated card:"
sed 's/^/     /' <<<"$out"
for program in "$work/read_card_cpp-pc" "$work/examples/read_card_cpp"; do
    out=$(DALVEX32_MODE=sim "$program" 2>&1) || fail "$program on the simulated card: $out"
    [[ $out == *"input 2 reads 2.3999 V"* ]] || fail "$program on the simulated card printed: $out"
done
ok "read_card_cpp built both ways, run on the simulated card: ${out##*$'\n'}"

# On a port library of this test's own, found first on LD_LIBRARY_PATH: the card library drives
# it, and it sees every port operation the simulated card's trace shows for the same run. Its
# inputs read 0 V, so the loopback fails.
mkdir -p "$work/ports"
cc -shared -fPIC -I"$root/usr/include" dist/consumer/recordingports.c \
    -Wl,-soname,libdalvex32.so.1 -o "$work/ports/libdalvex32.so.1"
rm -f "$work/recorded"
status=0
out=$(RECORDED_PORTS=$work/recorded LD_LIBRARY_PATH=$work/ports:$libdir \
    "$work/read_card-pc" 2>&1) || status=$?
[[ $status == 1 && $out == *"FAIL: input 2 does not follow DAC 0"* &&
    $out == *"both DACs set to 0 V"* ]] ||
    fail "read_card on the replacement port library (status $status): $out"
operations() { grep -v '^#' "$1" | cut -d' ' -f1,2; }
if ! diff <(operations "$work/sim.trace") <(operations "$work/recorded") >"$work/ops.diff"; then
    head -20 "$work/ops.diff" >&2
    fail "the replacement port library saw other operations than the simulated card"
fi
diff <(grep '^out 309 ' "$work/sim.trace") <(grep '^out 309 ' "$work/recorded") >/dev/null ||
    fail "the replacement port library saw other DAC frames than the simulated card"
ok "read_card on the replacement port library: all $(wc -l <"$work/recorded") operations" \
    "seen there, as on the simulated card; it printed:"
sed 's/^/     /' <<<"$out"

# --- The Python example on the installed Python package.
if [ -f examples/read_card.py ]; then
    pythondir=$root/usr/lib/python3/dist-packages
    if ! ls "$build"/python3-vx8212_*.deb >/dev/null 2>&1 || [ ! -d "$pythondir/vx8212" ]; then
        fail "examples/read_card.py is there but the package python3-vx8212 is not built"
    else
        # No byte code is written: the install tree is compared with the packages below.
        export PYTHONDONTWRITEBYTECODE=1
        out=$(cd "$work" && DALVEX32_MODE=sim PYTHONPATH=$pythondir python3 -s \
            "$src/examples/read_card.py" 2>&1) || fail "read_card.py on the simulated card: $out"
        [[ $out == *"2.39990234375"* ]] || fail "read_card.py on the simulated card printed: $out"
        ok "read_card.py with the installed python3-vx8212 on the simulated card:"
        sed 's/^/     /' <<<"$out"
        rm -f "$work/recorded"
        status=0
        out=$(cd "$work" && RECORDED_PORTS=$work/recorded LD_LIBRARY_PATH=$work/ports:$libdir \
            PYTHONPATH=$pythondir python3 -s "$src/examples/read_card.py" 2>&1) || status=$?
        ((status <= 1)) && [[ $out != *Traceback* ]] && grep -q '^out 309 ' "$work/recorded" ||
            fail "read_card.py on the replacement port library (status $status): $out"
        ok "read_card.py on the replacement port library:" \
            "$(wc -l <"$work/recorded") operations seen there"
    fi
fi

# --- Another prefix: the programs' RUNPATH is that prefix's library folder and nothing else.
# Built again: the programs name their modules by their paths from the program's folder,
# which the prefix's folders decide.
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/opt/vx8212 >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
DESTDIR=$work/opt cmake --install "$build" >/dev/null
opt=$work/opt/opt/vx8212
[ "$(runpaths "$opt/bin/vx8212-adsample")" = /opt/vx8212/lib ] ||
    fail "RUNPATH of vx8212-adsample: $(runpaths "$opt/bin/vx8212-adsample")"
# The card library finds the port library there too, also for a program given a capability.
[ "$(runpaths "$opt/lib/libvx8212.so.1.0.0")" = /opt/vx8212/lib ] ||
    fail "RUNPATH of libvx8212.so.1: $(runpaths "$opt/lib/libvx8212.so.1.0.0")"
for f in adsample-charts.so settings-printing.so; do
    [ -f "$opt/lib/vx8212/$f" ] || fail "not installed: /opt/vx8212/lib/vx8212/$f"
done
for f in "$opt/bin/vx8212-settings" "$opt/lib/libdalvex32.so.1.0.0" "$opt/lib/vx8212/adsample-charts.so" \
    "$opt/lib/vx8212/settings-printing.so"; do
    [ -z "$(runpaths "$f")" ] || fail "RUNPATH of ${f#"$work"/opt}: $(runpaths "$f")"
done
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
ok "installed to /opt/vx8212: vx8212-adsample's and libvx8212's RUNPATH is /opt/vx8212/lib, no other"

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
# The programs use the card library of their own build; a program of the user's own built against
# libvx8212-dev the library of the same version, and the library any port library of its major
# version.
depends() { dpkg-deb -f "$(ls "$build/$1"_*.deb)" Depends; }
[[ $(depends vx8212-tools) == *"libvx8212-1 (= $version)"* ]] ||
    fail "vx8212-tools does not depend on libvx8212-1 (= $version): $(depends vx8212-tools)"
[[ $(depends libvx8212-dev) == "libvx8212-1 (= $version)" ]] ||
    fail "libvx8212-dev's dependencies: $(depends libvx8212-dev)"
[[ $(depends libvx8212-1) == "libdalvex32-1 (>= $version), "*libstdc++6* ]] ||
    fail "libvx8212-1's dependencies: $(depends libvx8212-1)"
[ "$(dpkg-deb --info "$(ls "$build"/libvx8212-1_*.deb)" shlibs)" = \
    "libvx8212 1 libvx8212-1 (>= $version)" ] || fail "libvx8212-1's shlibs file"
if [ -d python ]; then
    [[ $(depends python3-vx8212) == *"libvx8212-1 (>= $version)"*python3* ]] ||
        fail "python3-vx8212's dependencies: $(depends python3-vx8212)"
    [ "$(dpkg-deb -f "$(ls "$build"/python3-vx8212_*.deb)" Architecture)" = all ] ||
        fail "python3-vx8212 is not Architecture: all"
fi
# lintian at its most particular, its notes for information too: nothing at all on any package.
for deb in "${debs[@]}"; do
    lintian --pedantic --display-info "$deb" >"$work/lintian.raw" 2>&1 || true
    grep -v 'root privileges' "$work/lintian.raw" >"$work/lintian.log" || true
    if [ -s "$work/lintian.log" ]; then
        cat "$work/lintian.log" >&2
        fail "lintian --pedantic --display-info reports on $(basename "$deb")"
    else
        ok "lintian --pedantic --display-info: nothing on $(basename "$deb")"
    fi
done

# Each library package has a symbols file, and the packages are not built when a library's
# symbols differ from it: here with a symbol dropped from the file, and one that was never there.
for package in libdalvex32-1 libvx8212-1; do
    dpkg-deb --info "$(ls "$build/$package"_*.deb)" symbols >"$work/$package.symbols" ||
        fail "$package has no symbols file"
done
entries() { grep '^ ' "$1" | cut -d' ' -f2; }
port_symbols="DalvexDescription@Base DalvexError@Base DalvexSimulated@Base InPort@Base"
port_symbols+=" InPortB@Base OutPortB@Base "
[ "$(entries "$work/libdalvex32-1.symbols" | tr '\n' ' ')" = "$port_symbols" ] ||
    fail "libdalvex32-1's symbols: $(entries "$work/libdalvex32-1.symbols" | tr '\n' ' ')"
[ "$(entries "$work/libvx8212-1.symbols" | grep -vc '^vx8212_')" = 0 ] &&
    entries "$work/libvx8212-1.symbols" | grep -qx 'vx8212_open@Base' ||
    fail "libvx8212-1's symbols: $(entries "$work/libvx8212-1.symbols" | tr '\n' ' ')"
grep -v ' InPort@Base ' "$work/libdalvex32-1.symbols" >"$work/dropped.symbols"
sed 's/ OutPortB@Base / OutPortW@Base /' "$work/libdalvex32-1.symbols" >"$work/changed.symbols"
for tampered in dropped changed; do
    status=0
    out=$(cd "$build" && cpack -G DEB -D CPACK_COMPONENTS_ALL=library \
        -D "CPACK_VX_SYMBOLS=library|libdalvex32-1|libdalvex32.so.1.0.0|$work/$tampered.symbols" \
        -D CPACK_OUTPUT_FILE_PREFIX="$work/tampered" 2>&1) || status=$?
    ((status != 0)) && [[ $out == *"symbols of libdalvex32.so.1.0.0 differ"* ]] ||
        fail "packages built with a symbols file with a symbol $tampered (status $status): $out"
done
ok "symbols files of libdalvex32-1 and libvx8212-1; a symbol dropped or changed stops the packages"

# --- Installed by dpkg and removed again, in a dpkg database of its own: each library package
# leaves nothing behind. Any maintainer script, even an empty postrm, would keep it in state "rc"
# (removed, configuration kept) until it is purged; dpkg's ldconfig trigger needs none.
mkdir -p "$work/dpkg/var/lib/dpkg/info" "$work/dpkg/var/lib/dpkg/updates"
touch "$work/dpkg/var/lib/dpkg/status" "$work/dpkg/var/lib/dpkg/available"
# dpkg on that database; a script, if one came, runs without a chroot.
scratch_dpkg() { dpkg --root="$work/dpkg" --force-script-chrootless "$@"; }
state() { scratch_dpkg -l "$1" 2>/dev/null | awk -v p="$1" '$2 == p || $2 ~ "^" p ":" {print $1}'; }
for package in libdalvex32-1 libvx8212-1; do
    lib_deb=$(ls "$build/${package}"_*.deb)
    scripts=$(dpkg-deb --ctrl-tarfile "$lib_deb" | tar -t |
        sed -n 's#^\./\(preinst\|postinst\|prerm\|postrm\)$#\1#p')
    [ -z "$scripts" ] || fail "maintainer scripts in $package: $scripts"
    [ "$(dpkg-deb --info "$lib_deb" triggers)" = "activate-noawait ldconfig" ] ||
        fail "$package does not activate the ldconfig trigger"
    scratch_dpkg --force-depends -i "$lib_deb" >"$work/dpkg.log" 2>&1 ||
        { cat "$work/dpkg.log" >&2; fail "dpkg -i $package"; }
    [ "$(state "$package")" = ii ] ||
        fail "$package after dpkg -i: state '$(state "$package")', not ii"
    scratch_dpkg -r "$package" >"$work/dpkg.log" 2>&1 ||
        { cat "$work/dpkg.log" >&2; fail "dpkg -r $package"; }
    case $(state "$package") in
    "" | un | pn) ok "$package: only the ldconfig trigger, nothing left after a remove" ;;
    *) fail "$package after a remove: dpkg -l gives state '$(state "$package")', not gone" ;;
    esac
    [ -z "$(find "$work/dpkg/usr" -name "${package%-1}*" 2>/dev/null)" ] ||
        fail "files of $package left after a remove"
done

# --- Both installed programs on a Wayland compositor.
scripts/test-wayland.sh "$root/usr/bin/vx8212-settings" "$root/usr/bin/vx8212-adsample" ||
    fail "programs on Wayland"

if ((failures)); then
    echo "$failures package checks failed" >&2
    exit 1
fi
echo "Package checks passed: ${debs[*]}"
