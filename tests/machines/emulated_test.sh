#!/usr/bin/env bash
# The game's tests on another machine, emulated here with Debian's
# qemu-user: run after tests/packaging/cross_build.sh ARCH, in the same
# Debian and on the tree it built.
#
# 1. The kernel starts ARCH's programs through qemu (binfmt_misc, with the
#    registration Debian's qemu-user-binfmt ships), unless it runs them
#    itself (i386 on amd64).
# 2. The package's own tests, as a cross build with them builds and runs
#    them (build profile "cross" without "nocheck": the Build-Depends for
#    ARCH, the test drivers for this machine): the rules, the fuzzers'
#    seeds, the windows offscreen, the real program's smoke test on Xvfb.
#    Every test program is ARCH's, emulated.
# 3. The real program's screens at 100 % and 200 % on Xvfb (screens.py):
#    the title, the game screen with its pictures, the About window, from
#    ARCH's program and from the same source built for this machine,
#    compared pixel for pixel.
#
#   scripts/in_debian.sh sid sh -c 'tests/packaging/cross_build.sh ARCH && tests/machines/emulated_test.sh ARCH'
#   tests/machines/emulated_test.sh ARCH [OUT-DIR]   (default /build/cross-ARCH, as cross_build.sh's)
#
# What it leaves in OUT-DIR: tests.log (the tests' run), screens/amd64 and
# screens/ARCH (the screens as PNGs), screens/diff (each screen that
# differs: amd64's dimmed, the differing pixels magenta).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
arch=${1:-arm64}
out=${2:-/build/cross-$arch}
[ "$(id -u)" -eq 0 ] || { echo "emulated_test.sh installs packages and registers an emulator: run it as root"; exit 1; }
tree=$(find "$out" -mindepth 1 -maxdepth 1 -type d -name 'velmora-*' 2>/dev/null | head -n 1)
if [ -z "$tree" ] || [ ! -d "$tree/obj-native" ]; then
    echo "no cross build in $out: run tests/packaging/cross_build.sh $arch $out first"
    exit 1
fi

trap 'echo "emulated_test.sh: failed at line $LINENO"' ERR
start=$SECONDS
phase=$SECONDS
# Says what was done and in how long since the last say.
lap() { echo "emulated_test.sh: $* in $((SECONDS - phase)) s"; phase=$SECONDS; }
export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends)

# --- 1. ARCH's programs run here.
"${apt[@]}" install qemu-user qemu-user-binfmt >/dev/null
multiarch=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
# ARCH's dynamic loader, the one the cross-built game names, is one of its
# programs, one that needs no library.
loader=$(readelf -l "$out/root/usr/games/velmora" | sed -n 's/.*program interpreter: \(.*\)]$/\1/p')
[ -x "$loader" ] || { echo "the game's loader ${loader:-(none)} is not installed"; exit 1; }
binfmt=/proc/sys/fs/binfmt_misc
mountpoint -q "$binfmt" || mount -t binfmt_misc binfmt_misc "$binfmt"
# qemu's name for ARCH's processor.
case $arch in
    arm64) name=qemu-aarch64 ;;
    armhf | armel) name=qemu-arm ;;
    i386) name=qemu-i386 ;;
    ppc64el) name=qemu-ppc64le ;;
    *) name=qemu-$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_CPU 2>/dev/null) ;;
esac
# Another qemu's registration (an earlier run's, the host's) gives way to
# this Debian's, if ARCH needs one at all.
[ ! -e "$binfmt/$name" ] || echo -1 >"$binfmt/$name"
if "$loader" --version >/dev/null 2>&1; then
    how="natively, by this machine's kernel"
else
    registration=/usr/lib/binfmt.d/$name.conf
    [ -e "$registration" ] || { echo "qemu-user-binfmt has no $registration"; exit 1; }
    # What systemd-binfmt writes at a start-up. The kernel holds the emulator
    # it names open (flag F), so it serves in this chroot and out of it.
    cat "$registration" >"$binfmt/register"
    "$loader" --version >/dev/null 2>&1 || { echo "$arch's programs do not run, even through $name"; exit 1; }
    how="through $("$name" --version | head -n 1)"
fi
echo "emulated_test.sh: $arch's programs run $how"

# --- 2. The package's tests, built for ARCH and run on it.
# The tests' tools run here, the game they test on ARCH, with ARCH's
# GoogleTest and SVG plugin. apt's build-dep for ARCH will not take the
# tools that are Architecture: all without Multi-Arch: foreign
# (python3-xlib, qt6-translations-l10n) where dpkg does, so this machine's
# Build-Depends with the tests bring the tools; dpkg-checkbuilddeps checks
# that ARCH then lacks nothing. Besides, the fuzzers' seeds' header
# (scripts/packages.sh), which the package's build goes without.
# shellcheck source=SCRIPTDIR/../../scripts/packages.sh
. "$root/scripts/packages.sh"
"${apt[@]}" build-dep "$root" >/dev/null
"${apt[@]}" install "libgtest-dev:$arch" "qt6-svg-plugins:$arch" "${velmora_packages_seeds[@]}" >/dev/null
(cd "$tree" && dpkg-checkbuilddeps -a "$arch" -P cross)
lap "installed the tests' Build-Depends"
# The build the cross build left, configured again with the tests: only they
# are new to build. debian/rules as dpkg-buildpackage calls it for a build.
rm -f "$tree/debian/debhelper-build-stamp"
status=0
(cd "$tree" && DEB_BUILD_PROFILES=cross DEB_BUILD_OPTIONS="parallel=$(nproc)" \
    dpkg-architecture -a "$arch" -c debian/rules build-arch) >"$out/tests.log" 2>&1 || status=$?
summary=$(grep -E '^[0-9]+% tests passed' "$out/tests.log" | tail -n 1)
if ((status)); then
    grep -E '^ *[0-9]+/[0-9]+ Test +#' "$out/tests.log" | grep -v ' Passed ' || tail -n 80 "$out/tests.log"
    echo "FAIL: the tests on $arch: ${summary:-they did not run; $out/tests.log}"
else
    lap "the tests built and run on $arch: $summary;"
fi
grep -E '^ *[0-9]+/[0-9]+ Test +#.*(_seeds|smoke_test)' "$out/tests.log" || true
failed=$status

# --- 3. The screens, this machine's and ARCH's.
cmake --build "$tree/obj-native" --target velmora >/dev/null
screens=$out/screens
rm -rf "$screens"
native=$(dpkg-architecture -qDEB_BUILD_ARCH)
# Both machines' screens alike: without MIT-SHM where ARCH's byte order is
# not this machine's (screens.py), which draws the same pixels.
x_options=()
[ "$(dpkg-architecture -qDEB_BUILD_ARCH_ENDIAN)" = "$(dpkg-architecture -a "$arch" -qDEB_HOST_ARCH_ENDIAN 2>/dev/null)" ] ||
    x_options=(--no-mit-shm)
export PYTHONPATH=$root/tests
for machine in "$native" "$arch"; do
    if [ "$machine" = "$native" ]; then binary=$tree/obj-native/frontend/velmora; else
        binary=$tree/obj-$multiarch/frontend/velmora; fi
    python3 "$here/screens.py" shoot "$binary" "$screens/$machine" "${x_options[@]}" || failed=1
done
# Qt fills a gradient through code of each machine's own (SSE2 and AVX2
# here, NEON on arm64, plain C on s390x), which rounds a last step its own
# way: the header's lines and the ship's exhausts differ by up to 2 in a
# channel. Swapped channels or another picture differ by far more.
python3 "$here/screens.py" compare "$screens/$native" "$screens/$arch" --tolerance 2 --diff "$screens/diff" || failed=1
lap "the screens shot on both machines and compared"

echo "emulated_test.sh: $arch in $((SECONDS - start)) s: $( ((failed)) && echo FAILED || echo passed)"
exit "$failed"
