#!/usr/bin/env bash
# Sets everything up, builds the game with its assertions checked and runs
# every test: the rules, the window (offscreen) and the real program under a
# virtual X server.
#
#   scripts/test.sh [build-dir [CTEST-ARGUMENT...]]   preset "test", build dir defaults to ./build-test
#   VELMORA_SANITIZE=1 scripts/test.sh [build-dir]    preset "sanitize" (clang, ASan+UBSan), ./build-asan
#
# Arguments after the build folder go to ctest (-L desktop: one tier).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "${VELMORA_SANITIZE:-0}" = "1" ]; then
    preset=sanitize
    build=${1:-$root/build-asan}
else
    preset=test
    build=${1:-$root/build-test}
fi
(($# == 0)) || shift
build=$(realpath -m "$build")
"$root/scripts/setup.sh" --preset "$preset" "$build"
# The test preset of the same name holds the timeout and, for the sanitizers,
# their options.
cd "$root"
ctest --preset "$preset" --test-dir "$build" "$@"
