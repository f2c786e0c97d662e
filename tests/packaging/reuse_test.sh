#!/usr/bin/env bash
# Every file of the source says its copyright and licence, in reuse's
# judgement (the REUSE rules KDE's games follow too): REUSE.toml annotates
# the files and LICENSES/ holds the text of each licence it names. In a git
# work tree the files git tracks are checked, as they are in the work tree,
# from a copy, so builds and scratch files beside them never count; elsewhere
# (an unpacked source package) the folder as it is. Skipped where reuse is
# missing or older than 4, which cannot read REUSE.toml (Debian 12's).
#
#   reuse_test.sh SOURCE-DIR
set -euo pipefail
src=$(cd "${1:?usage: reuse_test.sh SOURCE-DIR}" && pwd)
command -v reuse >/dev/null || { echo "reuse is not installed: skipped"; exit 77; }
version=$(reuse --version 2>/dev/null | grep -oE '[0-9]+(\.[0-9]+)+' | head -n 1 || true)
if [ -z "$version" ] || [ "${version%%.*}" -lt 4 ]; then
    echo "reuse ${version:-of unknown version} cannot read REUSE.toml (that needs 4 or newer): skipped"
    exit 77
fi

if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    copy=$(mktemp -d)
    trap 'rm -rf "$copy"' EXIT
    git -C "$src" ls-files -z | while IFS= read -r -d '' f; do
        if [ -e "$src/$f" ] || [ -L "$src/$f" ]; then printf '%s\0' "$f"; fi
    done | tar -C "$src" --null -T - -cf - | tar -C "$copy" -x
    src=$copy
fi
reuse --root "$src" lint
