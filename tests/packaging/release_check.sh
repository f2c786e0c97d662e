#!/usr/bin/env bash
# The Debian package as a maintainer checks it on one release before an
# upload, for a release whose whole test suite is not run: installs what
# building and checking it needs (the Build-Depends without the test tools,
# lintian, autopkgtest, git), builds the source and binary packages
# (build_package.sh) and checks them (package_test.sh: the files, the
# dependencies, lintian, and as root the installed package's own tests).
# Run in a chroot of that release:
#
#   scripts/in_debian.sh sid tests/packaging/release_check.sh [OUT-DIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-/tmp/velmora-package}
"$root/scripts/install_packages.sh" --build-depends nocheck lintian autopkgtest git
"$here/build_package.sh" "$root" "$out"
"$here/package_test.sh" "$out"
