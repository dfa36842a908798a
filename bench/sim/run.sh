#!/usr/bin/env bash
# The match simulator's speed and traffic: an 8-client match on one core.
# Usage: [VX_SIM_CORE=N] bench/sim/run.sh [BUILD_DIR] [extra vortanex-sim options]
set -euo pipefail
build="${1:-build/default}"
shift || true
sim="$build/apps/vortanex-sim/vortanex-sim"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for mode in DM TDM; do
  echo "== 8 clients, $mode on Royale, one core"
  taskset -c "${VX_SIM_CORE:-0}" "$sim" --clients 8 --mode "$mode" --map Royale --kills 10 --rounds 3 --seed 1 \
    --latency 40 --jitter 10 --loss 0.02 --scripted-kills 3 --out "$out/$mode" "$@" |
    grep -E '^(traffic|speed|verdicts)'
done
