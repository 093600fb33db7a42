#!/bin/bash
# Installer benchmark: the simulated run loop and request cycle in-process
# (Google Benchmark), then end-to-end runs of lensbridge-setup-sim.
#
# Usage: bench/installer/run.sh [RUNS]     (default 20 end-to-end runs per case)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
source "$ROOT/scripts/lib.sh"

build_targets lensbridge-setup-sim installer-bench-run-loop

log "simulated run loop and request cycle"
"$BUILD_DIR/bench/installer/installer-bench-run-loop" --benchmark_min_time=0.5
log "lensbridge-setup-sim, end to end"
node "$HERE/latency.js" "${1:-20}"
