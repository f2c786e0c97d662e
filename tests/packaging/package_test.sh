#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks what it holds.
#   package_test.sh BUILD-DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(ls "$out"/*.deb)
echo "built $(basename "$deb")"

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for wanted in \
    ./usr/games/velmora \
    ./usr/share/applications/org.example.velmora.desktop \
    ./usr/share/metainfo/org.example.velmora.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/org.example.velmora.svg \
    ./usr/share/icons/hicolor/48x48/apps/org.example.velmora.png \
    ./usr/share/icons/hicolor/64x64/apps/org.example.velmora.png \
    ./usr/share/icons/hicolor/128x128/apps/org.example.velmora.png \
    ./usr/share/icons/hicolor/256x256/apps/org.example.velmora.png; do
    grep -qxF "$wanted" <<<"$files" || { echo "missing from the package: $wanted"; exit 1; }
done
# Nothing of the build or the tests leaks into the package.
if grep -E 'test|velmora_(icon|screenshots)|\.a$|/include/' <<<"$files"; then
    echo "the package holds files it should not"; exit 1
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velmora ] || { echo "Package: $(field Package)"; exit 1; }
[ "$(field Section)" = games ] || { echo "Section: $(field Section)"; exit 1; }
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || { echo "Architecture: $(field Architecture)"; exit 1; }
depends=$(field Depends)
for lib in libqt6svg6 libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
    grep -q "\b$lib\b" <<<"$depends" || { echo "Depends lacks $lib: $depends"; exit 1; }
done
echo "Depends: $depends"

# The icon is a real PNG of its size.
mkdir -p "$out/x" && dpkg-deb -x "$deb" "$out/x"
file "$out/x/usr/share/icons/hicolor/48x48/apps/org.example.velmora.png" | grep -q "48 x 48" \
    || { echo "48 px icon has the wrong size"; exit 1; }
echo "package ok"
