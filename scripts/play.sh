#!/usr/bin/env bash
# Sets everything up, builds the game (preset "play": optimised, no
# assertions) and starts it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" --preset play "$root/build"
exec "$root/build/frontend/velmora"
