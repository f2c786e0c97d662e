#!/usr/bin/env bash
# The Debian package as Debian's machines treat it, on one release, run as
# root in a fresh chroot of that release (scripts/in_debian.sh):
#
# 1. built as a buildd builds it: the source laid out from the release
#    tarball (build_package.sh --prepare, with git, which is then purged),
#    only the Build-Depends installed (their count and size are printed),
#    dpkg-buildpackage run by a user who is not root, the package's own
#    tests (dh_auto_test) included;
# 2. checked: its files, dependencies and lintian's judgement, the installed
#    package's own tests through autopkgtest (package_test.sh), blhc on the
#    build's log, piuparts.
#
#   scripts/in_debian.sh sid tests/packaging/release_check.sh [OUT-DIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-/tmp/velmora-package}
step() { echo "--- $* ($(date -u +%T))"; }
export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -qq -o DPkg::Lock::Timeout=600 "$@"; }
installed() { dpkg-query -W -f='${db:Status-Abbrev} ${Installed-Size}\n' | awk '$1 == "ii" {n++; k += $2} END {printf "%d packages, %.0f MiB", n, k / 1024}'; }

step "the source, from the release tarball"
apt_get update
apt_get install --no-install-recommends git xz-utils ca-certificates >/dev/null
git config --global --add safe.directory "$root"
"$here/build_package.sh" --prepare "$root" "$out"
apt_get purge --autoremove git >/dev/null

step "the Build-Depends"
before=$(installed)
apt_get install --no-install-recommends build-essential >/dev/null
with_essential=$(installed)
apt_get build-dep --no-install-recommends "$(find "$out" -mindepth 1 -maxdepth 1 -type d -name 'velmora-*')" >/dev/null
echo "installed: $before at first, $with_essential with build-essential, $(installed) with the Build-Depends"

step "the package built as a buildd builds it, its tests included, by a user who is not root"
id builder >/dev/null 2>&1 || useradd --create-home builder
chown -R builder: "$out"
runuser -u builder -- env HOME=/home/builder "$here/build_package.sh" --build --with-tests "$out"
grep -E '^(100% tests passed|[0-9]+% tests passed).*|^Total Test time' "$out/build.log" || true

step "the checks"
apt_get install --no-install-recommends lintian autopkgtest blhc piuparts mmdebstrap file binutils >/dev/null
"$here/package_test.sh" "$out"
"$here/blhc_test.sh" "$out"
"$here/piuparts_test.sh" "$out"
step "done"
