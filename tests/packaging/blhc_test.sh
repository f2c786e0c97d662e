#!/usr/bin/env bash
# Reads the log of the package's build (build_package.sh's OUT-DIR/build.log)
# with blhc, as Debian's buildd log checks do: every compiler and linker line
# must carry dpkg-buildflags' hardening flags.
#
#   blhc_test.sh OUT-DIR
set -euo pipefail
out=$(cd "$1" && pwd)
command -v blhc >/dev/null || { echo "blhc is not installed: skipped"; exit 77; }
# The flags the log shows dpkg-buildflags giving (hardening=+all: bindnow
# too; PIE is the compiler's default, so no flag says it).
blhc --line-numbers "$out/build.log"
echo "blhc: every compiler and linker line of the build carries the hardening flags"
