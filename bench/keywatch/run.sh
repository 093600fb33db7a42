#!/bin/bash
# keywatch benchmark: the dispatcher per key-down event (Google Benchmark,
# with allocation counts), then the end-to-end latency from XTest injection
# to the script callback against uiohook-napi on a private Xvfb display.
#
# Usage: bench/keywatch/run.sh [PRESSES] [ROUNDS]   (default 1000 presses, 3 rounds)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
source "$ROOT/scripts/lib.sh"

install_bench_npm_packages
build_targets keywatch xtest-keys keywatch-dispatch-bench

log "dispatcher per key-down event"
"$BUILD_DIR/bench/keywatch/keywatch-dispatch-bench" --benchmark_min_time=0.2

log "end-to-end latency"
node "$HERE/latency.js" "${1:-1000}" "${2:-3}"
