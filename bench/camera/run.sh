#!/bin/bash
# The camera benchmark: lensbridge-sim for 10 s in each of three scenarios
# (placeholder only; host at 60 fps relayed; host at 60 fps with no camera
# client), and in the same run the cost of one plain memcpy of a 1920 × 1080
# BGRA frame (hot in a loop, and paced at 60 a second like the camera's
# ticks). Prints the figures, the ratios and the goals; never fails on a
# missed goal, only on a run that did not complete.
#
# Usage: bench/camera/run.sh [SECONDS]      (default 10)
# Environment: VANTORA_BUILD_DIR (default <repo>/build)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${VANTORA_BUILD_DIR:-$ROOT/build}
SECONDS_PER_SCENARIO=${1:-10}
SIM=$BUILD/camera-extension/lensbridge-sim
BENCH=$BUILD/bench/camera/camera_frame_bench
for binary in "$SIM" "$BENCH"; do
  if [[ ! -x $binary ]]; then
    echo "missing $binary: build first (bash scripts/setup.sh)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "camera benchmark: $SECONDS_PER_SCENARIO s a scenario, $(nproc) cores, $(uname -r)" >&2

run_scenario() {  # NAME, then the script's lines before the end
  local name=$1; shift
  printf '%s\n' "$@" "$SECONDS_PER_SCENARIO end" > "$work/$name.script"
  echo "  running $name..." >&2
  "$SIM" --quiet --script "$work/$name.script" > "$work/$name.json"
}

run_scenario placeholder "0 source-start cam1"
run_scenario relay "0 sink-authorize host" "0 host-queue host 60" "0 sink-start" "0 source-start cam1"
run_scenario no-client "0 sink-authorize host" "0 host-queue host 60" "0 sink-start"

echo "  timing memcpy..." >&2
"$BENCH" --benchmark_format=json --benchmark_filter='FrameMemcpy' > "$work/memcpy.json" 2>/dev/null

node "$ROOT/bench/camera/report.js" "$work" "$SECONDS_PER_SCENARIO"
