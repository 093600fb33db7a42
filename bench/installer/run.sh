#!/bin/bash
# Installer benchmark: the simulated run loop and request cycle in-process
# (Google Benchmark), then end-to-end runs of lensbridge-setup-sim.
#
# Usage: bench/installer/run.sh [RUNS]     (default 20 end-to-end runs per case)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
source "$ROOT/scripts/lib.sh"

if [[ ! -f $BUILD_DIR/build.ninja ]]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target lensbridge-setup-sim installer-bench-run-loop >/dev/null

log "simulated run loop and request cycle"
"$BUILD_DIR/bench/installer/installer-bench-run-loop" --benchmark_min_time=0.5
log "lensbridge-setup-sim, end to end"
node "$HERE/latency.js" "${1:-20}"
