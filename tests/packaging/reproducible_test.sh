#!/usr/bin/env bash
# Checks with reprotest that the package is reproducible: it builds the
# binary packages once more from the source package in OUT-DIR, under every variation below, and
# compares the result, byte for byte, with the packages build_package.sh made
# in OUT-DIR; on a difference it shows what diffoscope finds. That first
# build stands as reprotest's control build, so the check costs one build.
#
#   reproducible_test.sh OUT-DIR [KEEP-DIR]
# With KEEP-DIR the second build's packages are left there to look at.
set -euo pipefail
out=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Another folder (and length of its path), a time more than a year later
# (faketime), another time zone, locale, umask, home, PATH, kernel name and
# address layout, one more environment variable, and the source's folders
# listing their files in another order (disorderfs, where FUSE is there).
variations=-all,+build_path,+time,+timezone,+locales,+umask,+environment,+home,+exec_path,+kernel,+aslr
if [ -c /dev/fuse ] && command -v disorderfs >/dev/null; then
    variations+=,+fileordering
fi

# reprotest keeps each build's packages beside an empty source-root folder;
# the control build is laid out the same.
# Unsigned, as every package built for a test is.
dpkg-source --no-check -x "$(ls "$out"/velmora_*.dsc)" "$work/velmora" >/dev/null
mkdir -p "$work/control/source-root"
cp "$out"/velmora*.deb "$work/control/"
store=${2:-$work/store}
rm -rf "$store"

start=$SECONDS
status=0
# shellcheck disable=SC2016 # the build's own shell counts the processors
reprotest --verbosity 1 --no-diffoscope --control-build "$work/control" --store-dir "$store" --vary="$variations" \
    -c 'DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc -b -Pnocheck' \
    "$work/velmora" '../*.deb' -- null >"$work/reprotest.log" 2>&1 || status=$?
{ grep -E 'variation:|^INFO:reprotest:build "' "$work/reprotest.log" || true; } | sed 's/^INFO:reprotest[.a-z]*://'
if [ "$status" -eq 0 ]; then
    echo "reprotest: the same packages, byte for byte, in $((SECONDS - start)) s:"
    (cd "$work/control" && sha256sum velmora*.deb)
    exit 0
fi
tail -n 40 "$work/reprotest.log"
echo "reprotest: the packages differ (status $status)"
diffoscope --no-progress --text - --max-text-report-size 200000 --exclude-directory-metadata=yes \
    "$work/control" "$store"/experiment-1 || true
exit 1
