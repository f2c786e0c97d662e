#!/usr/bin/env bash
# Builds the source and the binary Debian package as a maintainer would
# (dpkg-buildpackage), without running the tests inside it: the suite that
# calls this runs them itself. The upstream tarball is what the release
# command makes (scripts/release.sh), here of the files git tracks as they
# are in the work tree (edits not yet committed included, files git does not
# know left out); the packaging is the work tree's debian/. All of it in
# OUT-DIR, where dpkg-buildpackage writes the packages, so nothing lands
# beside the work tree.
#
#   build_package.sh SOURCE-DIR OUT-DIR
set -euo pipefail
src=$(cd "$1" && pwd)
out=$(realpath -m "$2")
git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "$src is no git work tree: skipped"; exit 77; }

rm -rf "$out"
mkdir -p "$out"
tarball=$("$src/scripts/release.sh" --work-tree "$out")
tar -C "$out" -xf "$tarball"
tree=$out/$(basename "$tarball" .tar.xz)
git -C "$src" ls-files -z debian | while IFS= read -r -d '' f; do
    if [ -e "$src/$f" ] || [ -L "$src/$f" ]; then printf '%s\0' "$f"; fi
done | tar -C "$src" --null -T - -cf - | tar -C "$tree" -x

start=$SECONDS
(cd "$tree" &&
    DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc -Pnocheck >"$out/build.log" 2>&1) ||
    { tail -n 60 "$out/build.log"; echo "dpkg-buildpackage failed"; exit 1; }
echo "built in $((SECONDS - start)) s:"
(cd "$out" && ls -1 ./*.changes ./*.dsc ./*.orig.tar.* ./*.deb)
