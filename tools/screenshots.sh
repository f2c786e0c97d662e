#!/usr/bin/env bash
# Regenerates docs/screenshots/ at 100 % and 200 % from a build in ./build.
# The message boxes are shot on a private Xvfb under openbox, as Debian sets
# it up for a new user (tests/support/on_openbox.py), so they show with a
# window manager's frame; that needs Xvfb and openbox.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shots="$root/docs/screenshots"
binary="$root/build/tools/velmora_screenshots"
cmake --build "$root/build" --target velmora_screenshots
mkdir -p "$shots"
for scale in 1 2; do
    QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale "$binary" "$shots" "@${scale}x"
done

# The boxes at each scale on the same logical screen, 1280x1024: 2560x2048
# pixels at 200 %.
for scale in 1 2; do
    PYTHONPATH="$root/tests" python3 -m support.on_openbox --screen "$((1280 * scale))x$((1024 * scale))" -- \
        env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" "$binary" "$shots" "@${scale}x" boxes
done
ls -l "$shots"
