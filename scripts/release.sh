#!/usr/bin/env bash
# Makes the upstream release tarball, velmora-VERSION.tar.xz, from a tag:
# a git archive of it, without debian/ (.gitattributes), compressed the same
# every time, and beside it the name the Debian source package takes it by,
# velmora_VERSION.orig.tar.xz. The version is the project's (CMakeLists.txt);
# the tag is vVERSION, made with `git tag -a vVERSION` when the release is
# ready.
#
#   scripts/release.sh [OUT-DIR]                the tag of this version, into OUT-DIR (default: ..)
#   scripts/release.sh --work-tree [OUT-DIR]    the tracked files as they are now, edits included
#                                               (what the package tests build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work_tree=0
if [ "${1:-}" = --work-tree ]; then work_tree=1; shift; fi
out=$(realpath -m "${1:-$root/..}")

version=$(sed -n 's/^project(velmora VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "release.sh: no version in CMakeLists.txt" >&2; exit 1; }
if ((work_tree)); then
    # A commit of the work tree's tracked files that touches neither the
    # branch nor the index; none when nothing has changed.
    tree=$(GIT_AUTHOR_NAME=release GIT_AUTHOR_EMAIL=release@localhost GIT_COMMITTER_NAME=release \
        GIT_COMMITTER_EMAIL=release@localhost git -C "$root" stash create)
    tree=${tree:-HEAD}
else
    tree=v$version
    git -C "$root" rev-parse -q --verify "refs/tags/$tree" >/dev/null ||
        { echo "release.sh: no tag $tree; make it with: git tag -a $tree -m 'Velmora $version'" >&2; exit 1; }
fi

mkdir -p "$out"
tarball=$out/velmora-$version.tar.xz
git -C "$root" archive --format=tar --prefix="velmora-$version/" "$tree" | xz -6 -T1 -c >"$tarball"
cp "$tarball" "$out/velmora_$version.orig.tar.xz"
echo "$tarball"
