#!/usr/bin/env bash
# Runs a command in a fresh, minimal Debian of the given release (bookworm,
# trixie, sid), made with mmdebstrap as a plain folder and entered with
# chroot, as root: the way to see the project on a release this machine does
# not run. The work tree is bind-mounted at /src, so the command sees the
# files as they are here; what it builds goes into the chroot's /build.
# The commands inside install what they need with apt-get, as on a new
# machine.
#
#   scripts/in_debian.sh [--keep] RELEASE [COMMAND...]   (default: ./scripts/test.sh /build/test)
#
# The chroot is made anew every time, so that nothing installed by an
# earlier run can hide a missing package; --keep reuses one left by an
# earlier --keep run, for looking at a failure again. VELMORA_CHROOTS says
# where the chroots live (default /var/tmp/velmora-chroots).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=chroot_mounts.sh
. "$root/scripts/chroot_mounts.sh"
keep=0
if [ "${1:-}" = --keep ]; then keep=1; shift; fi
release=${1:?usage: in_debian.sh [--keep] RELEASE [COMMAND...]}
shift
(($#)) || set -- ./scripts/test.sh /build/test
[ "$(id -u)" -eq 0 ] || { echo "in_debian.sh makes and enters a chroot: run it as root"; exit 1; }
command -v mmdebstrap >/dev/null || "$root/scripts/install_packages.sh" mmdebstrap

chroots=${VELMORA_CHROOTS:-/var/tmp/velmora-chroots}
dir=$chroots/$release
mounts=(. proc sys dev dev/pts dev/shm run tmp src)
unmount() {
    local m
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        m=$dir/${mounts[i]}
        if mountpoint -q "$m"; then umount -R "$m" 2>/dev/null || umount -R -l "$m"; fi
    done
}
trap unmount EXIT

if ((keep == 0)) || [ ! -x "$dir/usr/bin/apt-get" ]; then
    unmount
    rm -rf --one-file-system "$dir"
    mkdir -p "$chroots"
    start=$SECONDS
    # The mirror may serve a dated copy of the archive, whose Release files
    # have passed their Valid-Until: this chroot is only for testing.
    mmdebstrap --quiet --variant=minbase --aptopt='Acquire::Check-Valid-Until "false"' \
        --include=ca-certificates,sudo "$release" "$dir" >/dev/null
    echo "in_debian.sh: made a minimal Debian $release in $dir in $((SECONDS - start)) s"
fi

mkdir -p "$dir/src" "$dir/build"
# Its root a mount point of its own, as a container's is: what makes
# chroots inside it (mmdebstrap, piuparts) remounts it.
mount --bind "$dir" "$dir"
mount_system "$dir"
mount --bind "$root" "$dir/src"

# The machine's own environment, not this one's: a clean PATH and locale,
# with CI's word passed on.
env=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
    TERM="${TERM:-dumb}")
[ -n "${CI:-}" ] && env+=(CI="$CI")
echo "in_debian.sh: Debian $release ($(cat "$dir/etc/debian_version")): $*"
status=0
chroot "$dir" /usr/bin/env -i "${env[@]}" /bin/sh -c 'cd /src && exec "$@"' sh "$@" || status=$?
# Whatever the command left running there goes with it.
for p in /proc/[0-9]*; do
    if [ "$(readlink "$p/root" 2>/dev/null)" = "$dir" ]; then kill -9 "${p#/proc/}" 2>/dev/null || true; fi
done
exit "$status"
