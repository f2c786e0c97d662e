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
# This machine's own release and mirror, as apt knows them.
archive=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null |
    grep -v security | head -n 1)
release=${2:-${archive#* }}
mirror=${archive%% *}
[ -n "$release" ] && [ -n "$mirror" ] || { echo "piuparts_test.sh: apt knows no archive here"; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "piuparts makes chroots: not root, skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT

mmdebstrap --quiet --variant=minbase --aptopt='Acquire::Check-Valid-Until "false"' "$release" \
    "$work/base.tar" "deb $mirror $release main" >/dev/null
start=$SECONDS
status=0
piuparts --basetgz="$work/base.tar" --distribution="$release" --mirror="$mirror main" \
    --tmpdir="$work" "$out"/velmora_*.deb >"$work/piuparts.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 80 "$work/piuparts.log"
    echo "piuparts failed"
    exit 1
fi
grep -E 'INFO: (PASS|Can.t test)' "$work/piuparts.log" || true
echo "piuparts: installed, removed and purged in a fresh $release in $((SECONDS - start)) s, nothing left behind"
