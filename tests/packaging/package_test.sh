#!/usr/bin/env bash
# Checks the packages build_package.sh made in OUT-DIR: what the binary
# package holds and its control fields, and lintian's judgement of the whole
# upload. As root it then runs the package's own tests (debian/tests) on the
# package installed here, through autopkgtest, and purges it again.
#
#   package_test.sh OUT-DIR
set -euo pipefail
out=$(cd "$1" && pwd)
fail() { echo "$*"; exit 1; }
deb=$(ls "$out"/velmora_*.deb)
changes=$(ls "$out"/velmora_*.changes)
dsc=$(ls "$out"/velmora_*.dsc)
work=$(mktemp -d)
installed=0
cleanup() {
    # Whatever failed, the machine is left without the package.
    if [ "$installed" = 1 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=120 velmora >/dev/null 2>&1 ||
            echo "could not purge velmora"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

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
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
# The SVG plugin is loaded, not linked, so dpkg-shlibdeps cannot see it.
depends=$(field Depends)
for lib in libqt6svg6 libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
    grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
echo "Depends: $depends"

# Debian's own judgement of the source and the binary packages. Every tag
# that stays is explained where it is overridden (debian/*lintian-overrides),
# so lintian shows none.
lintian_status=0
lintian_out=$(TMPDIR="$work" lintian --pedantic -I --fail-on error,warning,info,pedantic "$changes" 2>&1) ||
    lintian_status=$?
lintian_out=$(grep -v '^running with root privileges' <<<"$lintian_out" || true)
[ "$lintian_status" -eq 0 ] || fail "lintian failed (status $lintian_status):"$'\n'"$lintian_out"
[ -z "$lintian_out" ] || fail "lintian:"$'\n'"$lintian_out"
echo "lintian --pedantic -I: nothing to say"

if [ "$(id -u)" -ne 0 ]; then
    echo "not root: skipping the installed package's tests"
    exit 0
fi
if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q 'install ok installed'; then
    echo "velmora is already installed here; skipping the installed package's tests rather than remove it"
    exit 0
fi

# autopkgtest's null runner installs the package on this very machine.
chmod 755 "$work"
installed=1
autopkgtest --output-dir "$work/autopkgtest" "$deb" "$dsc" -- null >"$work/autopkgtest.log" 2>&1 ||
    { cat "$work/autopkgtest.log"; fail "autopkgtest failed"; }
sed -n '/^installed-game/p' "$work/autopkgtest.log"
owned=()
while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then owned+=("$path"); fi
done < <(dpkg -L velmora)

# Purging takes away every file the package brought.
DEBIAN_FRONTEND=noninteractive apt-get purge -y -o DPkg::Lock::Timeout=120 velmora >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get could not purge the package"; }
installed=0
! dpkg -L velmora >/dev/null 2>&1 || fail "dpkg still lists velmora after the purge"
for path in "${owned[@]}" /usr/share/doc/velmora; do
    if [ -e "$path" ] || [ -L "$path" ]; then fail "left behind after the purge: $path"; fi
done
echo "installed ${#owned[@]} files, tested, purged, nothing left"
