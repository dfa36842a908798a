#!/usr/bin/env bash
# Sets everything up, builds and runs the game. Arguments go to vortanex.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${VX_JOBS:-$(nproc)}" --target vortanex
exec ./build/default/apps/vortanex/vortanex "$@"
