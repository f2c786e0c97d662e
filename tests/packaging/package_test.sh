#!/usr/bin/env bash
# Builds the Debian package from a finished build, checks what it holds and
# what lintian says of it. As root it also installs the package, plays it,
# reads its manual pages and purges it again; the game needs an X server for
# that (the test runs under xvfb-run).
#   package_test.sh BUILD-DIR
set -euo pipefail
build=$1
notes=$(cd "$(dirname "$0")/../../packaging" && pwd)/lintian-notes.md
out=$(mktemp -d)
installed=0
game=
cleanup() {
    if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi
    # Whatever failed, the machine is left without the package.
    if [ "$installed" = 1 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=120 velmora >/dev/null 2>&1 ||
            echo "could not purge velmora"
    fi
    rm -rf "$out"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }

# A umask that lets the group write must not leak into the package's modes.
(umask 002 && cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null)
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
    ./usr/share/icons/hicolor/256x256/apps/org.example.velmora.png \
    ./usr/share/man/man6/velmora.6.gz \
    ./usr/share/man/cs/man6/velmora.6.gz \
    ./usr/share/doc/velmora/copyright \
    ./usr/share/doc/velmora/changelog.gz; do
    grep -qxF "$wanted" <<<"$files" || fail "missing from the package: $wanted"
done
# Nothing of the build or the tests leaks into the package.
if grep -E 'test|velmora_(icon|screenshots)|\.a$|/include/' <<<"$files"; then
    fail "the package holds files it should not"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velmora ] || fail "Package: $(field Package)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for lib in libqt6svg6 libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
    grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
echo "Depends: $depends"

# The icon is a real PNG of its size.
mkdir -p "$out/x" && dpkg-deb -x "$deb" "$out/x"
file "$out/x/usr/share/icons/hicolor/48x48/apps/org.example.velmora.png" | grep -q "48 x 48" ||
    fail "48 px icon has the wrong size"

# Debian's own judgement: no error or warning. Informational and pedantic
# tags may stay, but only those packaging/lintian-notes.md gives a reason for.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup.sh installs it)"
lintian_status=0
# lintian leaves files in its temporary folder; they go with $out.
lintian_out=$(TMPDIR="$out" lintian --display-info --pedantic --fail-on error,warning "$deb" 2>&1) || lintian_status=$?
echo "lintian:${lintian_out:+$'\n'}$lintian_out"
[ "$lintian_status" -eq 0 ] || fail "lintian failed (status $lintian_status)"
! grep -q '^[EW]: ' <<<"$lintian_out" || fail "lintian reports errors or warnings"
while read -r tag; do
    grep -qF "\`$tag\`" "$notes" || fail "lintian tag $tag is not explained in packaging/lintian-notes.md"
done < <(awk '/^[IPX]: / {print $3}' <<<"$lintian_out" | sort -u)
echo "package ok"

if [ "$(id -u)" -ne 0 ]; then
    echo "not root: skipping the install, play, manual and purge checks"
    exit 0
fi
if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q 'install ok installed'; then
    echo "velmora is already installed here; skipping the install checks rather than remove it"
    exit 0
fi
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run the test under xvfb-run"

# apt's sandbox user must be able to read the file.
chmod 755 "$out"
installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=120 "$deb" >"$out/apt.log" 2>&1 ||
    { cat "$out/apt.log"; fail "apt-get could not install the package"; }
owned=()
while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then owned+=("$path"); fi
done < <(dpkg -L velmora)
echo "installed, ${#owned[@]} files"

# The installed game opens its window and quits with its own "x" button.
title="Velmora - Zorbex Radare"
/usr/games/velmora >"$out/game.log" 2>&1 &
game=$!
# Not running once it has ended, even before it is waited for.
running() {
    local state
    read -r _ _ state _ 2>/dev/null <"/proc/$game/stat" && [ "$state" != Z ]
}
window=
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    running || { cat "$out/game.log"; fail "the installed game ended before showing its window"; }
    sleep 0.2
done
[ -n "$window" ] || fail "no window titled \"$title\" appeared"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH"x"$HEIGHT" = 645x585 ] || fail "the window is ${WIDTH}x$HEIGHT, not 645x585"
# A click on the title screen starts the game; then "x", until it is gone.
xdotool mousemove --window "$window" 320 300 click 1
for _ in $(seq 40); do
    running || break
    xdotool mousemove --window "$window" 624 16 click 1 2>/dev/null || true
    sleep 0.5
done
! running || fail "the installed game did not quit on its \"x\" button"
status=0
wait "$game" || status=$?
game=
[ "$status" -eq 0 ] || { cat "$out/game.log"; fail "the installed game exited with status $status"; }
echo "the installed game opened a ${WIDTH}x$HEIGHT window and quit with status 0"

# The manual pages render without complaint, and man finds them by name.
check_page() { # FILE WHATIS
    local text warnings
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $1: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$1")
    grep -qF "$2" <<<"$text" || fail "$1 does not render its NAME line \"$2\""
}
check_page /usr/share/man/man6/velmora.6.gz "velmora - single-player space trading game in Czech"
check_page /usr/share/man/cs/man6/velmora.6.gz "velmora - vesmírná obchodní hra pro jednoho hráče"
[ "$(man -w velmora)" = /usr/share/man/man6/velmora.6.gz ] || fail "man velmora finds $(man -w velmora)"
[ "$(man -L cs -w velmora)" = /usr/share/man/cs/man6/velmora.6.gz ] ||
    fail "man -L cs velmora finds $(man -L cs -w velmora)"
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man velmora 2>/dev/null) || fail "man velmora failed"
grep -q "EXIT STATUS" <<<"$page" || fail "man velmora shows no page"
echo "manual pages ok"

# Purging takes away every file the package brought.
DEBIAN_FRONTEND=noninteractive apt-get purge -y -o DPkg::Lock::Timeout=120 velmora >"$out/apt.log" 2>&1 ||
    { cat "$out/apt.log"; fail "apt-get could not purge the package"; }
installed=0
! dpkg -L velmora >/dev/null 2>&1 || fail "dpkg still lists velmora after the purge"
for path in "${owned[@]}" /usr/share/doc/velmora; do
    if [ -e "$path" ] || [ -L "$path" ]; then fail "left behind after the purge: $path"; fi
done
echo "purged, nothing left"
