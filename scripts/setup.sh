#!/usr/bin/env bash
# Installs what the game needs to build, run and test (Debian 12 packages),
# then configures and builds it from a preset of CMakePresets.json. Quick when
# everything is already there.
#
#   scripts/setup.sh [build-dir]                the game as played (preset "play"), in ./build
#   scripts/setup.sh --preset NAME [build-dir]  any preset, in its own folder unless one is given
#   VELMORA_SANITIZE=1 scripts/setup.sh build-asan   clang with ASan+UBSan (preset "sanitize")
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=play
[ "${VELMORA_SANITIZE:-0}" = "1" ] && preset=sanitize
build=
while (($#)); do
    case $1 in
        --preset) preset=$2; shift 2 ;;
        *) build=$(realpath -m "$1"); shift ;;
    esac
done

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev libgl-dev libxcb1-dev qt6-translations-l10n
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool x11-apps x11-utils weston xwayland qt6-wayland
    fonts-dejavu-core fonts-liberation2
    python3 python3-pyatspi python3-xlib python3-gi gir1.2-pango-1.0 gir1.2-gtk-3.0
    at-spi2-core dbus orca openbox procps mutter kwin-x11 kwin-style-breeze
    desktop-file-utils appstream dpkg-dev file diffoscope-minimal
    lintian man-db groff-base
)

"$root/scripts/install_packages.sh" "${packages[@]}"

cmake_args=(-S "$root" --preset "$preset")
[ -n "$build" ] && cmake_args+=(-B "$build")

cmake "${cmake_args[@]}" >/dev/null
if [ -n "$build" ]; then
    cmake --build "$build"
else
    (cd "$root" && cmake --build --preset "$preset")
fi
