#!/usr/bin/env bash
# Sets everything up, builds and runs the game. Arguments go to vortanex; with none, the player
# starts in the lobby (name, region, rooms; the machine's own room service is started with it),
# and where there is no display a simulated player plays a minute of the offline map Royale
# headless and the run ends with a summary (map, time, distance, jumps, falls).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${VX_JOBS:-$(nproc)}" --target vortanex
game=./build/default/apps/vortanex/vortanex
if [ "$#" -gt 0 ]; then
    exec "$game" "$@"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$game" --headless --offline --map Royale --autoplay --frames 3600
fi
exec "$game"
