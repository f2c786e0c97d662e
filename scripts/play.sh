#!/usr/bin/env bash
# Sets up what playing needs (the Build-Depends of debian/control without the
# test tools: the toolchain, Qt and the fonts), builds the game alone (preset
# "play": optimised, no assertions, no tests) and starts it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" --preset play --target velmora "$root/build"
exec "$root/build/frontend/velmora"
