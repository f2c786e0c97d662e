#!/usr/bin/env bash
# Installs the binary package build_package.sh made in OUT-DIR into a fresh
# minimal chroot of RELEASE with piuparts, as Debian's piuparts machines do:
# with its dependencies from the archive, then removed and purged; piuparts
# fails when the package's scripts fail or when anything is left behind.
# As root (piuparts makes and enters chroots).
#
#   piuparts_test.sh OUT-DIR [RELEASE]    (default: the release this machine runs)
set -euo pipefail
out=$(cd "$1" && pwd)
release=${2:-$(. /etc/os-release && echo "${VERSION_CODENAME:-sid}")}
[ -n "$release" ] || release=sid
[ "$(id -u)" -eq 0 ] || { echo "piuparts makes chroots: not root, skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT

# This machine's own mirror, whatever it is.
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 2>/dev/null | grep -v security | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian/}
mmdebstrap --quiet --variant=minbase --aptopt='Acquire::Check-Valid-Until "false"' "$release" \
    "$work/base.tar" "deb $mirror $release main" >/dev/null
start=$SECONDS
status=0
piuparts --quiet --basetgz="$work/base.tar" --distribution="$release" --mirror="$mirror main" \
    --tmpdir="$work" --log-file="$work/piuparts.log" "$out"/velmora_*.deb >/dev/null 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 80 "$work/piuparts.log"
    echo "piuparts failed"
    exit 1
fi
grep -E '^[0-9:. ]*(PASS|INFO): (PASS|All tests)' "$work/piuparts.log" | tail -n 3 || true
echo "piuparts: installed, removed and purged in a fresh $release in $((SECONDS - start)) s, nothing left behind"
