#!/usr/bin/env bash
# Runs the installed package's tests (debian/tests/control) through
# autopkgtest on the .deb and .dsc that build_package.sh wrote into OUT-DIR,
# each test in a fresh minimal Debian of this machine's release that holds
# only the package and that test's Depends: mmdebstrap's apt variant,
# unpacked anew for every test and entered by autopkgtest-virt-chroot. A
# Depends missing from debian/tests/control fails here, where on a machine
# with every test tool installed it would not. Each test is a run of its
# own, timed; a summary line per test comes last. As root.
#
#   autopkgtest_isolated.sh OUT-DIR [TEST...]      (default: every test)
#
# (autopkgtest-virt-unshare would revert by itself, but wants subordinate
# ids for root in /etc/subuid, which a CI machine need not have.) The
# testbed's tarball is kept for a day, and the packages apt fetches for the
# tests between runs, in VELMORA_AUTOPKGTEST_CACHE (default
# /var/cache/velmora-autopkgtest); the apt sources are this machine's.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=$(cd "${1:?usage: autopkgtest_isolated.sh OUT-DIR [TEST...]}" && pwd)
shift
[ "$(id -u)" -eq 0 ] || { echo "autopkgtest_isolated.sh makes testbeds with mmdebstrap: run it as root"; exit 1; }
for tool in autopkgtest mmdebstrap; do
    command -v "$tool" >/dev/null || "$root/scripts/install_packages.sh" "$tool"
done
deb=$(ls "$out"/velmora_*.deb)
dsc=$(ls "$out"/velmora_*.dsc)

tests=("$@")
if ((${#tests[@]} == 0)); then
    mapfile -t tests < <(sed -n 's/^Tests:[[:space:]]*//Ip' "$root/debian/tests/control" | tr ', ' '\n\n' |
        grep -v '^$')
fi

# shellcheck source=/dev/null
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-sid}")
[ -n "$release" ] || release=sid
cache=${VELMORA_AUTOPKGTEST_CACHE:-/var/cache/velmora-autopkgtest}
tarball=$cache/$release.tar
mkdir -p "$cache/archives/partial"
if [ -z "$(find "$tarball" -mmin -1440 2>/dev/null)" ]; then
    sources=()
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        if [ -s "$f" ]; then sources+=("$f"); fi
    done
    start=$SECONDS
    # The mirror may serve a dated copy of the archive, whose Release files
    # have passed their Valid-Until.
    mmdebstrap --quiet --variant=apt --aptopt='Acquire::Check-Valid-Until "false"' \
        "$release" "$tarball.new" "${sources[@]}"
    mv "$tarball.new" "$tarball"
    echo "made a minimal Debian $release testbed ($(du -m "$tarball" | cut -f1) MB) in $((SECONDS - start)) s"
fi

results=$out/autopkgtest-isolated
rm -rf "$results"
mkdir -p "$results"
bed=
mounts=(proc sys dev dev/pts dev/shm run tmp var/cache/apt/archives)
close_bed() {
    [ -n "$bed" ] || return 0
    # Whatever a test left running there goes with it.
    for p in /proc/[0-9]*; do
        if [ "$(readlink "$p/root" 2>/dev/null)" = "$bed" ]; then kill -9 "${p#/proc/}" 2>/dev/null || true; fi
    done
    local m
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        m=$bed/${mounts[i]}
        if mountpoint -q "$m"; then umount -R "$m" 2>/dev/null || umount -R -l "$m"; fi
    done
    rm -rf --one-file-system "$bed"
    bed=
}
trap close_bed EXIT
open_bed() {
    bed=$(mktemp -d /var/tmp/velmora-testbed.XXXXXX)
    chmod 755 "$bed"
    tar -C "$bed" -xf "$tarball"
    mount -t proc proc "$bed/proc"
    mount --rbind /sys "$bed/sys"
    mount --make-rslave "$bed/sys"
    mount --bind /dev "$bed/dev"
    mount --bind /dev/pts "$bed/dev/pts"
    mount -t tmpfs -o mode=1777 shm "$bed/dev/shm"
    mount -t tmpfs -o mode=755 run "$bed/run"
    mount -t tmpfs -o mode=1777 tmp "$bed/tmp"
    mkdir -p "$bed/var/cache/apt/archives"
    mount --bind "$cache/archives" "$bed/var/cache/apt/archives"
}

summary=()
failed=0
for test in "${tests[@]}"; do
    start=$SECONDS
    open_bed
    status=0
    autopkgtest --output-dir "$results/$test" --test-name "$test" "$deb" "$dsc" -- chroot "$bed" \
        >"$results/$test.log" 2>&1 || status=$?
    close_bed
    seconds=$((SECONDS - start))
    # autopkgtest: 0 passed, 2 passed with a test skipped.
    case $status in
        0) verdict=PASS ;;
        2) verdict=SKIP ;;
        *) verdict="FAIL (autopkgtest status $status)"; failed=1
           tail -n 80 "$results/$test.log" ;;
    esac
    summary+=("$(printf '%-30s %-28s %4d s' "$test" "$verdict" "$seconds")")
    echo "${summary[-1]}"
done
echo "--- autopkgtest in a fresh Debian $release per test ($results):"
printf '%s\n' "${summary[@]}"
exit "$failed"
