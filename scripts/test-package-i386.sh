#!/usr/bin/env bash
# Builds the i386 Debian packages into build-package-i386/ and checks them: every package of the
# amd64 set is there under its name, of architecture i386 (the Python package: all), holding the
# same files in the i386 library folder, only i386 ELF files, no RUNPATH, the dependencies
# dpkg-shlibdeps finds for i386 (the same packages as the amd64 set's when build-package/ holds
# it) installable here for i386, the same symbols in the libraries' symbols files, lintian at its
# most particular with nothing to say. The installed programs and the card library's example,
# built with the i386 compiler against the installed headers, run from the unpacked packages on
# the simulated card, and so does the Python package's example in Debian's i386 Python.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=build-package-i386
amd64=build-package
if [ -z "${VX_PACKAGE_MAINTAINER:-}" ] && [ -z "${DEBEMAIL:-}" ]; then
    export VX_PACKAGE_MAINTAINER="VX-8212 package check <package-check@vx8212.invalid>"
fi
scripts/package.sh --i386 "$build" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL $*" >&2
    failures=$((failures + 1))
}
ok() { echo "ok   $*"; }
deb_of() { ls "$1/$2"_*.deb 2>/dev/null; }
names() { for deb in "$1"/*.deb; do dpkg-deb -f "$deb" Package; done | sort; }

expected="libdalvex32-1 libdalvex32-dev libvx8212-1 libvx8212-dev python3-vx8212 vx8212-tools"
[ "$(names "$build" | tr '\n' ' ')" = "$expected " ] ||
    fail "the i386 packages are $(names "$build" | tr '\n' ' '), not $expected"
version=$(dpkg-deb -f "$(deb_of "$build" vx8212-tools)" Version)
for deb in "$build"/*.deb; do
    package=$(dpkg-deb -f "$deb" Package)
    want=i386
    [ "$package" = python3-vx8212 ] && want=all
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$want" ] ||
        fail "$package is of architecture $(dpkg-deb -f "$deb" Architecture), not $want"
    [ "$(basename "$deb")" = "${package}_${version}_$want.deb" ] || fail "file name $(basename "$deb")"
done
ok "packages $expected; architecture i386, python3-vx8212 all"

# --- What they hold: i386 ELF files only, none with a RUNPATH.
root=$work/root
for deb in "$build"/*.deb; do
    dpkg-deb -x "$deb" "$root"
done
elves=0
while IFS= read -r -d '' f; do
    [ "$(head -c4 "$f" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
    elves=$((elves + 1))
    header=$(readelf -h "$f")
    [[ $header == *"ELF32"* && $header == *"Intel 80386"* ]] ||
        fail "${f#"$root"} is no i386 ELF file: $(grep -E 'Class|Machine' <<<"$header" | tr -s ' ')"
    readelf -d "$f" | grep -qE '\((RUNPATH|RPATH)\)' && fail "RUNPATH in ${f#"$root"}"
done < <(find "$root" -type f -print0)
((elves >= 6)) || fail "only $elves ELF files in the packages"
ok "$elves ELF files, all i386 (ELF32, Intel 80386), none with a RUNPATH"

# --- Beside the amd64 set: the same files, the i386 library folder for the amd64 one, and the
# same packages depended on.
if [ -d "$amd64" ] && deb_of "$amd64" vx8212-tools >/dev/null; then
    for deb in "$amd64"/*.deb; do
        dpkg-deb -x "$deb" "$work/amd64"
    done
    (cd "$work/amd64" && find . ! -type d | sed 's#/lib/x86_64-linux-gnu/#/lib/i386-linux-gnu/#' |
        sort) >"$work/amd64.list"
    (cd "$root" && find . ! -type d | sort) >"$work/i386.list"
    diff "$work/amd64.list" "$work/i386.list" >&2 ||
        fail "the i386 packages hold other files than the amd64 ones (< amd64, > i386)"
    depnames() { dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/(.*//; s/ //g' | sort; }
    for deb in "$build"/*.deb; do
        package=$(dpkg-deb -f "$deb" Package)
        other=$(deb_of "$amd64" "$package")
        diff <(depnames "$other") <(depnames "$deb") >"$work/deps.diff" ||
            fail "$package depends on other packages for i386 (> i386 only):" \
                "$(tr '\n' ' ' <"$work/deps.diff")"
        [ "$package" = python3-vx8212 ] && ! cmp -s <(dpkg-deb --fsys-tarfile "$deb" | tar -t) \
            <(dpkg-deb --fsys-tarfile "$other" | tar -t) && fail "python3-vx8212 differs"
    done
    for package in libdalvex32-1 libvx8212-1; do
        symbols() { dpkg-deb --info "$1" symbols | grep '^ ' | cut -d' ' -f2; }
        [ "$(symbols "$(deb_of "$build" "$package")")" = \
            "$(symbols "$(deb_of "$amd64" "$package")")" ] &&
            [ -n "$(symbols "$(deb_of "$build" "$package")")" ] ||
            fail "$package's symbols file differs from the amd64 one's"
    done
    ok "the files, dependencies and symbols files of the amd64 packages"
else
    echo "skip the comparison with the amd64 packages: $amd64/ holds none (scripts/package.sh)"
fi
# Every package depended on exists for i386 here (dpkg-shlibdeps found the i386 libraries).
for dep in $(dpkg-deb -f "$(deb_of "$build" vx8212-tools)" Depends | tr ',' '\n' |
    sed 's/(.*//; s/ //g' | grep -v -e '^libdalvex32-1$' -e '^libvx8212-1$'); do
    # An i386 or architecture-independent package of that name, or one that provides it.
    dpkg-query -W -f='${Status} ${Architecture} ${Package} ${Provides}\n' 2>/dev/null |
        awk -v dep="$dep" '$3 == "installed" && ($4 == "i386" || $4 == "all") {
            for (i = 5; i <= NF; i++) { name = $i; sub(/,$/, "", name); if (name == dep) found = 1 } }
            END { exit !found }' ||
        fail "vx8212-tools depends on $dep, which is installed here neither for i386 nor for all"
done
ok "vx8212-tools' dependencies: $(dpkg-deb -f "$(deb_of "$build" vx8212-tools)" Depends)"

# --- lintian at its most particular, its notes for information too: nothing on any package.
for deb in "$build"/*.deb; do
    lintian --pedantic --display-info "$deb" 2>&1 | grep -v 'root privileges' >"$work/lintian.log" ||
        true
    if [ -s "$work/lintian.log" ]; then
        cat "$work/lintian.log" >&2
        fail "lintian --pedantic --display-info reports on $(basename "$deb")"
    else
        ok "lintian --pedantic --display-info: nothing on $(basename "$deb")"
    fi
done

# --- The unpacked programs and a program of the user's own on the simulated card.
libdir=$root/usr/lib/i386-linux-gnu
export LD_LIBRARY_PATH=$libdir DALVEX32_MODE=sim QT_QPA_PLATFORM=offscreen
unset DALVEX32_SIM_CONFIG DALVEX32_TRACE
out=$("$root/usr/bin/vx8212-adsample" --read --count 3 --interval-ms 0 2>&1) ||
    fail "vx8212-adsample --read: $out"
[ "$(wc -l <<<"$out")" = 4 ] && [[ $out == time,ch0_raw,* ]] ||
    fail "vx8212-adsample --read printed: $out"
"$root/usr/bin/vx8212-settings" --export-sheet "$work/sheet.pdf" ||
    fail "vx8212-settings --export-sheet"
[[ $(pdftotext "$work/sheet.pdf" - 2>/dev/null) == *"jumper sheet"* ]] ||
    fail "vx8212-settings wrote no jumper sheet"
ok "vx8212-adsample --read and vx8212-settings --export-sheet from the unpacked packages"
read -ra card_flags <<<"$(PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$libdir/pkgconfig \
    pkg-config --cflags --libs vx8212)"
# The linker finds the port library the card library needs in the unpacked folder, as it finds
# it in /usr/lib/i386-linux-gnu once the packages are installed.
if i686-linux-gnu-gcc -std=c99 -Wall -Wextra -pedantic -Werror "$src/examples/read_card.c" \
    "${card_flags[@]}" -Wl,-rpath-link,"$libdir" -o "$work/read_card"; then
    out=$("$work/read_card" 2>&1) || fail "read_card on the simulated card: $out"
    [[ $out == *"DAC 0 set to 2.4 V: 2.39990234375 V written"* &&
        $out == *"PASS: input 2 follows DAC 0 within 20 mV"* ]] &&
        ok "read_card built for i386 with pkg-config against the unpacked libvx8212-dev:" \
            "${out##*$'\n'}" || fail "read_card on the simulated card printed: $out"
else
    fail "read_card.c does not build for i386 against the unpacked libvx8212-dev"
fi

# The Python package from its unpacked package, in Debian's i386 Python, over the i386 card
# library: its example on the simulated card.
python=$work/python-i386
scripts/i386-python.sh "$python"
example=$root/usr/share/doc/python3-vx8212/examples/read_card.py
if out=$(PYTHONPATH=$root/usr/lib/python3/dist-packages "$python/python3" "$example" 2>&1); then
    [[ $out == *"loopback: input 2 reads 2.3999 V: ok"* ]] &&
        ok "read_card.py in the i386 Python over the unpacked packages: ${out##*$'\n'}" ||
        fail "read_card.py in the i386 Python printed: $out"
else
    fail "read_card.py in the i386 Python over the unpacked packages: $out"
fi

if ((failures)); then
    echo "$failures i386 package checks failed" >&2
    exit 1
fi
echo "i386 package checks passed: $(ls "$build"/*.deb | tr '\n' ' ')"
