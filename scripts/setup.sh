#!/usr/bin/env bash
# Installs the Debian packages a preset's job needs (the Build-Depends of
# debian/control, without the test tools for playing and fuzzing; for every
# test also the Depends of debian/tests/control and the lists of
# scripts/packages.sh), then configures and builds it from that preset of
# CMakePresets.json. Quick when everything is already there.
#
#   scripts/setup.sh [build-dir]                the game as played (preset "play"), in ./build
#   scripts/setup.sh --preset NAME [build-dir]  any preset, in its own folder unless one is given
#   scripts/setup.sh --target NAME ...          build only that target (scripts/play.sh: the game)
#   VELMORA_SANITIZE=1 scripts/setup.sh build-asan   clang with ASan+UBSan (preset "sanitize")
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=packages.sh
. "$root/scripts/packages.sh"
preset=play
[ "${VELMORA_SANITIZE:-0}" = "1" ] && preset=sanitize
build=
targets=()
while (($#)); do
    case $1 in
        --preset) preset=$2; shift 2 ;;
        --target) targets+=(--target "$2"); shift 2 ;;
        *) build=$(realpath -m "$1"); shift ;;
    esac
done

# Every test: the Build-Depends with their test tools, the installed
# package's tests' Depends, the project's own checks and the fuzzers' seeds.
everything=(--build-depends "" --test-depends all "${velmora_packages_checks[@]}" "${velmora_packages_seeds[@]}")
case $preset in
    play) install=(--build-depends nocheck) ;;
    quick) install=(--build-depends "") ;;
    fuzz) install=(--build-depends nocheck "${velmora_packages_clang[@]}") ;;
    sanitize) install=("${everything[@]}" "${velmora_packages_clang[@]}") ;;
    bench) install=("${everything[@]}" "${velmora_packages_bench[@]}") ;;
    *) install=("${everything[@]}") ;;
esac
"$root/scripts/install_packages.sh" "${install[@]}"

cmake_args=(-S "$root" --preset "$preset")
[ -n "$build" ] && cmake_args+=(-B "$build")

cmake "${cmake_args[@]}" >/dev/null
if [ -n "$build" ]; then
    cmake --build "$build" "${targets[@]}"
else
    (cd "$root" && cmake --build --preset "$preset" "${targets[@]}")
fi
