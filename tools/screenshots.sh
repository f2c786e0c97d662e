#!/usr/bin/env bash
# Regenerates docs/screenshots/ at 100 % and 200 % from a build in ./build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmake --build "$root/build" --target velmora_screenshots
mkdir -p "$root/docs/screenshots"
for scale in 1 2; do
    QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale \
        "$root/build/frontend/velmora_screenshots" "$root/docs/screenshots" "@${scale}x"
done
ls -l "$root/docs/screenshots"
