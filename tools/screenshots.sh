#!/usr/bin/env bash
# Regenerates docs/screenshots/ at 100 % and 200 % from a build in ./build.
# The message boxes are shot on a private Xvfb under openbox, as Debian sets
# it up for a new user, so they show with a window manager's frame; that needs
# Xvfb, openbox and xprop (x11-utils).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shots="$root/docs/screenshots"
binary="$root/build/tools/velmora_screenshots"
cmake --build "$root/build" --target velmora_screenshots
mkdir -p "$shots"
for scale in 1 2; do
    QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale "$binary" "$shots" "@${scale}x"
done

tmp=$(mktemp -d)
pids=()
# The window manager goes before the display it runs on.
finish() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    pids=()
}
trap 'finish; rm -rf "$tmp"' EXIT

# Waits up to ten seconds for a command to succeed.
wait_for() {
    for _ in $(seq 100); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    echo "screenshots.sh: gave up waiting for: $*" >&2
    return 1
}

display_known() { [[ -s "$tmp/display" ]]; }
openbox_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Xvfb and openbox for one run of the boxes at `scale`: the same logical
# screen at both scales, 1280x1024, as 2560x2048 pixels at 200 %.
shoot_boxes() {
    local scale=$1
    : >"$tmp/display"
    Xvfb -displayfd 3 -screen 0 "$((1280 * scale))x$((1024 * scale))x24" -nolisten tcp \
        3>"$tmp/display" 2>"$tmp/xvfb.log" &
    pids+=($!)
    wait_for display_known
    DISPLAY=":$(tr -d '\n' <"$tmp/display")"
    export DISPLAY
    # A home of its own and no configuration of the user's: openbox falls
    # back to Debian's /etc/xdg/openbox/rc.xml.
    rm -rf "${tmp:?}/home"
    mkdir -p "$tmp/home/run"
    chmod 700 "$tmp/home/run"
    local home=(HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/config" XDG_CACHE_HOME="$tmp/home/cache"
        XDG_DATA_HOME="$tmp/home/data" XDG_RUNTIME_DIR="$tmp/home/run")
    env -u WAYLAND_DISPLAY "${home[@]}" openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
    pids+=($!)
    wait_for openbox_running
    env -u WAYLAND_DISPLAY "${home[@]}" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
        "$binary" "$shots" "@${scale}x" boxes
    finish
}

for scale in 1 2; do
    shoot_boxes "$scale"
done
ls -l "$shots"
