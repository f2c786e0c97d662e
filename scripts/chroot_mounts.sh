# What a Debian in a folder needs mounted to run programs, a desktop's
# included: the kernel's file systems, the machine's devices, and fresh
# shared memory, /run and /tmp. Sourced by scripts/in_debian.sh and
# tests/packaging/autopkgtest_isolated.sh; the caller unmounts them.
mount_system() { # DIR
    mount -t proc proc "$1/proc"
    mount --rbind /sys "$1/sys"
    mount --make-rslave "$1/sys"
    mount --bind /dev "$1/dev"
    mount --bind /dev/pts "$1/dev/pts"
    mount -t tmpfs -o mode=1777 shm "$1/dev/shm"
    mount -t tmpfs -o mode=755 run "$1/run"
    mount -t tmpfs -o mode=1777 tmp "$1/tmp"
}
