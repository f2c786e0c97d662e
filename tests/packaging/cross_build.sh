#!/usr/bin/env bash
# Cross-builds the binary Debian package for another architecture as
# Debian's cross-building check does (the foreign architecture added, its
# cross compiler, `apt-get build-dep -a ARCH -Pcross,nocheck`, then
# `dpkg-buildpackage -a ARCH -Pcross,nocheck -b`), from the upstream tarball
# and the source tree build_package.sh makes, and checks what comes out: a
# package for ARCH, a program in ARCH's machine code, and in it the first
# frame's prerendered pixels as a native build on this machine renders them
# (the renderer built here from the same source, with the same Qt), in
# ARCH's byte order. Run as root in a fresh Debian, since it adds an
# architecture and installs packages:
#
#   scripts/in_debian.sh sid tests/packaging/cross_build.sh [ARCH [OUT-DIR]]   (default arm64, /build/cross-ARCH)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
arch=${1:-arm64}
out=${2:-/build/cross-$arch}
[ "$(id -u)" -eq 0 ] || { echo "cross_build.sh adds an architecture and installs packages: run it as root"; exit 1; }

start=$SECONDS
export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends)
dpkg --add-architecture "$arch"
apt-get -o DPkg::Lock::Timeout=600 update -qq
# python3 first: installed with the Build-Depends, its set-up runs every
# Python package's hook, and qmake6's (`py3clean -p qmake6`, its
# architecture unnamed) fails while qmake6 is there for two architectures,
# as the native renderer's Qt and the target's Qt bring it.
"${apt[@]}" install "crossbuild-essential-$arch" dpkg-dev git xz-utils python3 >/dev/null
"${apt[@]}" build-dep -a "$arch" -Pcross,nocheck "$root" >/dev/null
echo "cross_build.sh: installed the cross compiler and the Build-Depends for $arch in $((SECONDS - start)) s"

VELMORA_DPKG_BUILDPACKAGE_ARGS="-a $arch -Pcross,nocheck -b" "$here/build_package.sh" "$root" "$out"

failed=0
fail() { echo "FAIL: $*"; failed=1; }
deb=$(ls "$out"/velmora_*_"$arch".deb)
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "$deb is for $(dpkg-deb -f "$deb" Architecture)"
rm -rf "$out/root"
dpkg-deb -x "$deb" "$out/root"
program=$out/root/usr/games/velmora

# The program is machine code of the same class, byte order and machine as
# ARCH's own C library.
elf() { readelf -h "$1" | grep -E '^ *(Class|Data|Machine):'; }
libc=/usr/lib/$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)/libc.so.6
if [ "$(elf "$program")" = "$(elf "$libc")" ]; then
    elf "$program" | sed 's/^ */velmora: /'
else
    fail "the program is not $arch's machine code:"$'\n'"$(elf "$program")"
fi

# The pixels a native build here renders, and what the program must hold:
# the same words in ARCH's byte order, and not in the other.
tree=$(find "$out" -mindepth 1 -maxdepth 1 -type d -name 'velmora-*')
native=$out/native-pixels
here_endian=$(dpkg-architecture -qDEB_BUILD_ARCH_ENDIAN)
QT_QPA_PLATFORM=offscreen "$tree/obj-native/art/velmora_render_art" --prerendered "$tree/assets" "$native" \
    "${here_endian^^}_ENDIAN"
swap=0
[ "$here_endian" = "$(dpkg-architecture -a "$arch" -qDEB_HOST_ARCH_ENDIAN 2>/dev/null)" ] || swap=1
# shellcheck disable=SC2016
perl -e '
    my ($program, $swap, @files) = @ARGV;
    local $/;
    open(my $in, "<:raw", $program) or die "$program: $!";
    my $binary = <$in>;
    my $bad = 0;
    for my $file (@files) {
        open(my $f, "<:raw", $file) or die "$file: $!";
        my $pixels = <$f>;
        my $swapped = pack("N*", unpack("V*", $pixels));
        my ($want, $other) = $swap ? ($swapped, $pixels) : ($pixels, $swapped);
        my $name = $file =~ s{.*/}{}r;
        if (index($binary, $want) < 0 || index($binary, $other) >= 0) {
            print "FAIL: the program does not hold $name as a native build renders it, in its byte order\n";
            $bad = 1;
        } else {
            printf "%s: %d bytes as a native build renders them%s\n", $name, length($pixels),
                $swap ? ", each word byte-swapped" : "";
        }
    }
    exit $bad;
' "$program" "$swap" "$native"/*.rgb32 || failed=1

echo "cross_build.sh: $arch in $((SECONDS - start)) s: $( ((failed)) && echo FAILED || echo passed)"
exit "$failed"
