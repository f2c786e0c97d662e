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
    ./usr/share/doc/velmora/changelog.Debian.gz; do
    grep -qxF "$wanted" <<<"$files" || fail "missing from the package: $wanted"
done
# Nothing of the build or the tests leaks into the package.
if grep -E 'test|velmora_(icon|screenshots)|\.a$|/include/' <<<"$files"; then
    fail "the package holds files it should not"
fi
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
# Every library the program links and Qt's SVG image plugin, which it loads
# rather than links (so dpkg-shlibdeps cannot see it), come from a package
# that Depends names: the packages that hold them on this machine, whatever
# this release calls them.
depends=$(field Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
dpkg-deb -x "$deb" "$work/unpacked"
mapfile -t needed < <(objdump -p "$work/unpacked/usr/games/velmora" | awk '$1 == "NEEDED" {print $2}')
((${#needed[@]})) || fail "the program links no library"
plugin=$(find /usr/lib -path '*/qt6/plugins/imageformats/libqsvg.so' | head -n 1)
[ -n "$plugin" ] || fail "Qt's SVG image plugin is not installed here"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for file in "${needed[@]/#/*/$multiarch/}" "$plugin"; do
    owner=$(dpkg -S "$file" 2>/dev/null | head -n 1 | cut -d: -f1) || true
    [ -n "$owner" ] || fail "no package here holds $file"
    grep -qxF "$owner" <<<"$depended" || fail "Depends lacks $owner (for ${file##*/}): $depends"
done
echo "Depends: $depends"

# Debian's own judgement of the source and the binary packages: on
# unstable, which the package is made for, lintian says nothing at all
# (the tags that stay are overridden in debian/*lintian-overrides, each with
# its reason). On a stable release its older lintian also names what
# unstable's policy has moved past (lintian-stable-releases, with the
# reasons) and reports unused the overrides only unstable's lintian needs.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
suppress=()
unused='^$'
if grep -q '^[0-9]' /etc/debian_version; then
    suppress=(--suppress-tags "$(grep -v -e '^#' -e '^$' "$here/lintian-stable-releases" | paste -sd,)")
    unused='^I: velmora source: unused-override '
fi
lintian_status=0
lintian_out=$(TMPDIR="$work" lintian --pedantic -I -E --fail-on error,warning "${suppress[@]}" "$changes" 2>&1) ||
    lintian_status=$?
lintian_out=$(grep -vE -e '^running with root privileges' -e "$unused" \
    -e '^N: [0-9]+ hints? overridden( \([^)]*\))?; [0-9]+ unused overrides?$' <<<"$lintian_out" || true)
[ "$lintian_status" -eq 0 ] || fail "lintian failed (status $lintian_status):"$'\n'"$lintian_out"
[ -z "$lintian_out" ] || fail "lintian:"$'\n'"$lintian_out"
echo "lintian --pedantic -I -E: nothing to say"

if [ "$(id -u)" -ne 0 ]; then
    echo "not root: skipping the installed package's tests"
    exit 0
fi
if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q 'install ok installed'; then
    echo "velmora is already installed here; skipping the installed package's tests rather than remove it"
    exit 0
fi

# autopkgtest's null runner installs the package on this very machine: the
# test of the game as installed; the desktops' tests, each in a testbed of
# its own, are autopkgtest_isolated.sh's.
chmod 755 "$work"
installed=1
autopkgtest --test-name=installed-game --output-dir "$work/autopkgtest" "$deb" "$dsc" -- null >"$work/autopkgtest.log" 2>&1 ||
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
