#!/usr/bin/env bash
# Sets everything up, builds the default preset and runs the whole test suite.
# VX_PRESET=asan runs it under the sanitizers instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
preset=${VX_PRESET:-default}
jobs=${VX_JOBS:-$(nproc)}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs" "$@"
