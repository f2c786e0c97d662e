#!/usr/bin/env bash
# Runs the installed package's tests (debian/tests/control) through
# autopkgtest on the .deb and .dsc that build_package.sh wrote into OUT-DIR,
# each stanza's tests in a fresh minimal Debian of this machine's release
# that holds only the package and that stanza's Depends: mmdebstrap's apt
# variant with the package's own Depends, unpacked anew for every stanza
# and entered by autopkgtest-virt-chroot. A Depends missing from
# debian/tests/control fails here, where on a machine with every test tool
# installed it would not. Two testbeds run at a time
# (VELMORA_AUTOPKGTEST_JOBS); each is timed, and a summary line per stanza
# comes last. As root.
#
#   autopkgtest_isolated.sh OUT-DIR [TEST...]   (default: every stanza; named tests each alone)
#
# (autopkgtest-virt-unshare would revert by itself, but wants subordinate
# ids for root in /etc/subuid, which a CI machine need not have.) The
# testbed's tarball is kept for a day, and the packages apt fetches for the
# tests between runs, in VELMORA_AUTOPKGTEST_CACHE (default
# /var/cache/velmora-autopkgtest); the apt sources are this machine's.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../scripts/chroot_mounts.sh
. "$root/scripts/chroot_mounts.sh"
out=$(cd "${1:?usage: autopkgtest_isolated.sh OUT-DIR [TEST...]}" && pwd)
shift
[ "$(id -u)" -eq 0 ] || { echo "autopkgtest_isolated.sh makes testbeds with mmdebstrap: run it as root"; exit 1; }
for tool in autopkgtest mmdebstrap; do
    command -v "$tool" >/dev/null || "$root/scripts/install_packages.sh" "$tool"
done
deb=$(ls "$out"/velmora_*.deb)
dsc=$(ls "$out"/velmora_*.dsc)
jobs=${VELMORA_AUTOPKGTEST_JOBS:-2}

# The runs: the tests named, each alone; else each stanza's tests together.
runs=("$@")
if ((${#runs[@]} == 0)); then
    mapfile -t runs < <(sed -n 's/^Tests:[[:space:]]*//Ip' "$root/debian/tests/control" | sed 's/[[:space:],]\+/,/g; s/,$//')
fi

# The suite this machine's apt installs from, as its sources name it (an
# unstable machine's os-release names the next release instead).
# shellcheck disable=SC2016 # apt's own field, not the shell's
release=$(apt-get indextargets --format '$(RELEASE)' 'Created-By: Packages' 2>/dev/null | head -n 1)
if [ -z "$release" ]; then
    # shellcheck source=/dev/null
    release=$(. /etc/os-release && case ${PRETTY_NAME:-} in */sid) echo sid ;; *) echo "${VERSION_CODENAME:-sid}" ;; esac)
fi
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
    # have passed their Valid-Until. The package lists stay, for autopkgtest
    # to install from; a testbed thrown away after one use needs neither
    # dpkg's syncs nor translated descriptions.
    mmdebstrap --quiet --variant=apt --skip=cleanup/apt/lists --aptopt='Acquire::Check-Valid-Until "false"' \
        --aptopt='Acquire::Languages "none"' --dpkgopt=force-unsafe-io \
        "$release" "$cache/$release.new.tar" "${sources[@]}" >/dev/null
    mv "$cache/$release.new.tar" "$tarball"
    echo "made a minimal Debian $release testbed ($(du -m "$tarball" | cut -f1) MB) in $((SECONDS - start)) s"
fi

results=$out/autopkgtest-isolated
rm -rf "$results"
mkdir -p "$results"
testbed=$(mktemp /var/tmp/velmora-testbed.XXXXXX.tar)
trap 'rm -f "$testbed"' EXIT
mounts=(proc sys dev dev/pts dev/shm run tmp var/cache/apt/archives)
# A testbed: a folder the tarball is unpacked into, with the mounts a
# desktop needs, in `bed`; taken away again by close_bed with whatever runs
# there.
open_bed() { # TARBALL
    bed=$(mktemp -d /var/tmp/velmora-testbed.XXXXXX)
    chmod 755 "$bed"
    tar -C "$bed" -xf "$1"
    mount_system "$bed"
    # The packages fetched before, linked into a folder of this testbed's
    # own: apt locks the folder it fetches into.
    archives=$bed.archives
    mkdir -p "$archives/partial" "$bed/var/cache/apt/archives"
    find "$cache/archives" -maxdepth 1 -name '*.deb' -exec cp -l -t "$archives" {} +
    mount --bind "$archives" "$bed/var/cache/apt/archives"
}
# shellcheck disable=SC2317 # called by the traps
close_bed() {
    [ -n "${bed:-}" ] || return 0
    for p in /proc/[0-9]*; do
        if [ "$(readlink "$p/root" 2>/dev/null)" = "$bed" ]; then kill -9 "${p#/proc/}" 2>/dev/null || true; fi
    done
    local m i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        m=$bed/${mounts[i]}
        if mountpoint -q "$m"; then umount -R "$m" 2>/dev/null || umount -R -l "$m"; fi
    done
    rm -rf --one-file-system "$bed"
    # What it fetched, kept for the next.
    find "$archives" -maxdepth 1 -name '*.deb' -exec cp -l -n -t "$cache/archives" {} + 2>/dev/null || true
    rm -rf "$archives"
    bed=
}

# What every testbed installs first, the package's own Depends and
# dpkg-dev, with which autopkgtest unpacks the source, is installed once
# into the testbed of this run; the package itself is purged again, for
# autopkgtest to install.
start=$SECONDS
(
    trap close_bed EXIT
    open_bed "$tarball"
    cp "$deb" "$bed/tmp/"
    chroot "$bed" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive sh -c \
        'apt-get install -y -q --no-install-recommends dpkg-dev /tmp/velmora_*.deb && apt-get purge -y -q velmora' \
        >"$results/testbed.log" 2>&1 || { tail -n 40 "$results/testbed.log"; echo "could not install the package"; exit 1; }
    tar -C "$bed" --one-file-system -cf "$testbed" .
)
echo "testbed with the package's Depends made in $((SECONDS - start)) s"

# One run of autopkgtest in a testbed of its own; its line of the summary
# goes to NAME.result.
run() { # TEST[,TEST...]
    local name=${1%%,*} start=$SECONDS status=0 verdict test
    local names=()
    for test in ${1//,/ }; do names+=(--test-name "$test"); done
    (
        trap close_bed EXIT
        open_bed "$testbed"
        # Each command in a PID namespace of its own, so that the tests see
        # (and end) only their own processes: a screen reader running on
        # the machine would make Orca's test skip.
        autopkgtest --output-dir "$results/$name" "${names[@]}" "$deb" "$dsc" -- \
            chroot --gain-root "unshare --pid --fork --mount-proc=$bed/proc" "$bed" >"$results/$name.log" 2>&1
    ) || status=$?
    # autopkgtest: 0 passed, 2 passed with a test skipped.
    case $status in
        0) verdict=PASS ;;
        2) verdict=SKIP ;;
        *) verdict="FAIL (autopkgtest status $status)" ;;
    esac
    printf '%-45s %-28s %4d s\n' "${1//,/ }" "$verdict" "$((SECONDS - start))" | tee "$results/$name.result"
}
for r in "${runs[@]}"; do
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
    run "$r" &
done
wait
echo "--- autopkgtest, each in a fresh Debian $release with its Depends alone ($results):"
failed=0
for r in "${runs[@]}"; do
    name=${r%%,*}
    cat "$results/$name.result"
    if ! grep -qE ' (PASS|SKIP) ' "$results/$name.result"; then
        failed=1
        echo "--- $name:"
        sed -n '/^autopkgtest \[.*\]: test .*: \[-*$/,/^autopkgtest \[.*\]: test .*: -*\]$/p' "$results/$name.log" | tail -n 60
        grep -E '^[a-z0-9-]+ +(PASS|FAIL|SKIP|FLAKY)' "$results/$name.log" || tail -n 30 "$results/$name.log"
    fi
done
exit "$failed"
