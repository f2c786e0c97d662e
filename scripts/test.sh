#!/usr/bin/env bash
# Sets everything up, builds the game and runs every test: the rules, the
# window (offscreen) and the real program under a virtual X server.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
"$root/scripts/setup.sh" "$build"
ctest --test-dir "$build" --output-on-failure --timeout 300
