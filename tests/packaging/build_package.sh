#!/usr/bin/env bash
# Builds the source and the binary Debian package as a maintainer would
# (dpkg-buildpackage), without running the tests inside it: the suite that
# calls this runs them itself. The upstream tarball is what the release
# command makes (scripts/release.sh), here of the files git tracks as they
# are in the work tree (edits not yet committed included, files git does not
# know left out); the packaging is the work tree's debian/. All of it in
# OUT-DIR, where dpkg-buildpackage writes the packages, so nothing lands
# beside the work tree. VELMORA_DPKG_BUILDPACKAGE_ARGS, when set, replaces
# the build profile option -Pnocheck given to dpkg-buildpackage (a cross
# build: "-a arm64 -Pcross,nocheck -b").
#
# --with-tests builds as a buildd does, the package's own tests (dh_auto_test)
# run; --prepare only lays out the source in OUT-DIR (git is needed for that
# alone), --build only builds what --prepare laid out.
#
#   build_package.sh [--prepare|--build] [--with-tests] SOURCE-DIR OUT-DIR   (--build: OUT-DIR alone)
set -euo pipefail
prepare=1 build=1 with_tests=0
while [[ ${1:-} == --* ]]; do
    case $1 in
        --prepare) build=0 ;;
        --build) prepare=0 ;;
        --with-tests) with_tests=1 ;;
        *) echo "build_package.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
if ((prepare)); then
    src=$(cd "$1" && pwd)
    shift
fi
out=$(realpath -m "$1")

if ((prepare)); then
git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "$src is no git work tree: skipped"; exit 77; }

rm -rf "$out"
mkdir -p "$out"
tarball=$("$src/scripts/release.sh" --work-tree "$out")
tar -C "$out" -xf "$tarball"
tree=$out/$(basename "$tarball" .tar.xz)
git -C "$src" ls-files -z debian | while IFS= read -r -d '' f; do
    if [ -e "$src/$f" ] || [ -L "$src/$f" ]; then printf '%s\0' "$f"; fi
done | tar -C "$src" --null -T - -cf - | tar -C "$tree" -x
fi
((build)) || exit 0
tree=$(find "$out" -mindepth 1 -maxdepth 1 -type d -name 'velmora-*' | head -n 1)

if ((with_tests)); then
    read -ra options <<<"${VELMORA_DPKG_BUILDPACKAGE_ARGS:-}"
    build_options="parallel=$(nproc)"
else
    read -ra options <<<"${VELMORA_DPKG_BUILDPACKAGE_ARGS:--Pnocheck}"
    build_options="nocheck parallel=$(nproc)"
fi
start=$SECONDS
(cd "$tree" &&
    DEB_BUILD_OPTIONS=$build_options dpkg-buildpackage -us -uc "${options[@]}" >"$out/build.log" 2>&1) ||
    { tail -n 60 "$out/build.log"; echo "dpkg-buildpackage failed"; exit 1; }
echo "built in $((SECONDS - start)) s:"
(cd "$out" && shopt -s nullglob && ls -1 ./*.changes ./*.dsc ./*.orig.tar.* ./*.deb)
