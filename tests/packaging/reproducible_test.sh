#!/usr/bin/env bash
# Builds the Debian package twice and checks that the two .deb files are the
# same byte for byte; on a difference it shows what diffoscope finds in them.
# The two builds differ in what must not matter: the folder (and the length
# of its path), the time (one after the other), the umask, the time zone and
# the locale.
#
# Each build starts from its own copy of the source: the files git tracks, as
# they are in the work tree, so edits not yet committed are built too; files
# git does not know are not. The copy is made as a clone would be, with modes
# from the umask and times of now. Each build is the README's: the "play"
# preset, then cpack; only what the package holds is built, without the tests
# and without any compiler cache.
#
#   reproducible_test.sh SOURCE-DIR [KEEP-DIR]
# With KEEP-DIR both builds are made in it and left there to look at.
set -euo pipefail
src=$(cd "$1" && pwd)
fail() { echo "$*"; exit 1; }
git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "$src is no git work tree: skipped"; exit 77; }

first= second=
if [ -n "${2:-}" ]; then
    mkdir -p "$2"
    keep=$(cd "$2" && pwd)
    first=$keep/a
    second=$keep/second-build-in-a-longer-folder
    rm -rf "$first" "$second"
else
    cleanup() { rm -rf "$first" "$second"; }
    trap cleanup EXIT
    trap 'exit 1' INT TERM
    first=$(mktemp -d "${TMPDIR:-/tmp}/velmora-a.XXXXXX")
    second=$(mktemp -d "${TMPDIR:-/tmp}/velmora-reproducible-second-build.XXXXXXXX")
fi

# Whatever the caller's shell holds, the package's date is the changelog's and
# every object file comes from the compiler itself.
unset SOURCE_DATE_EPOCH CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER

build_in() { # FOLDER
    local dir=$1
    mkdir -p "$dir/source"
    git -C "$src" ls-files -z | while IFS= read -r -d '' f; do
        if [ -e "$src/$f" ] || [ -L "$src/$f" ]; then printf '%s\0' "$f"; fi
    done | tar -C "$src" --null -T - --mode=a+rw -cf - |
        tar -C "$dir/source" -x --no-same-owner --no-same-permissions --touch || return 1
    cmake -S "$dir/source" --preset play -B "$dir/source/build" >"$dir/configure.log" 2>&1 ||
        return 1
    cmake --build "$dir/source/build" -j2 --target velmora velmora_icons velmora_docs >"$dir/build.log" 2>&1 ||
        return 1
    cpack --config "$dir/source/build/CPackConfig.cmake" -B "$dir/package" >"$dir/cpack.log" 2>&1
}

build() { # FOLDER UMASK TZ LOCALE
    local dir=$1 start=$SECONDS
    (umask "$2" && TZ=$3 LC_ALL=$4 build_in "$dir") || { tail -n 40 "$dir"/*.log; fail "the build in $dir failed"; }
    deb=$(ls "$dir"/package/*.deb)
    echo "built in $dir (umask $2, TZ=$3, LC_ALL=$4) in $((SECONDS - start)) s:"
    echo "  $(sha256sum "$deb")"
}
build "$first" 022 UTC C.UTF-8
first_deb=$deb
build "$second" 002 Pacific/Kiritimati C
second_deb=$deb

# Every file is dated with the newest entry of the changelog, as Debian's own
# tools read it.
stamp=$(dpkg-parsechangelog -l "$first/source/packaging/changelog" -STimestamp)
want=$(TZ=UTC date -d "@$stamp" '+%Y-%m-%d %H:%M:%S')
dates=$( (dpkg-deb --ctrl-tarfile "$first_deb" && dpkg-deb --fsys-tarfile "$first_deb") |
    TZ=UTC tar -tv --full-time --ignore-zeros | awk '{print $4, $5}' | sort -u)
[ "$dates" = "$want" ] || fail "the package's files are dated $(echo $dates), not $want as the changelog"

if cmp -s "$first_deb" "$second_deb"; then
    echo "the two packages are the same byte for byte, every file dated $want:"
    sha256sum "$first_deb" "$second_deb"
    exit 0
fi
echo "the two packages differ:"
if command -v diffoscope >/dev/null; then
    diffoscope --no-progress --text - --max-text-report-size 200000 "$first_deb" "$second_deb" || true
else
    echo "(diffoscope is not installed; scripts/setup.sh installs diffoscope-minimal)"
    cmp -l "$first_deb" "$second_deb" | head -n 20 || true
fi
exit 1
