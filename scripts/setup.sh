#!/usr/bin/env bash
# Installs what the game needs to build, run and test (Debian 12 packages),
# then configures and builds it. Quick when everything is already there.
#
#   scripts/setup.sh [build-dir]        build dir defaults to ./build
#   VELMORA_SANITIZE=1 scripts/setup.sh build-asan   clang with ASan+UBSan
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev libgl-dev
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool x11-apps x11-utils weston xwayland qt6-wayland
    fonts-dejavu-core fonts-liberation2
    python3 python3-pyatspi at-spi2-core dbus orca openbox
    desktop-file-utils appstream dpkg-dev file
    lintian man-db groff-base
)

"$root/scripts/install_packages.sh" "${packages[@]}"

cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
# CI treats every compiler warning as an error.
[ "${CI:-}" = "true" ] && cmake_args+=(-DVELMORA_WERROR=ON)
if [ "${VELMORA_SANITIZE:-0}" = "1" ]; then
    cmake_args+=(-DVELMORA_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug)
fi

cmake -S "$root" -B "$build" "${cmake_args[@]}" >/dev/null
cmake --build "$build"
