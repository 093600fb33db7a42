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

if [[ ! -d $HERE/../node_modules/uiohook-napi ]]; then
  (cd "$HERE/.." && npm ci --no-audit --no-fund --ignore-scripts)
fi
if [[ ! -f $BUILD_DIR/build.ninja ]]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target keywatch xtest-keys keywatch-dispatch-bench >/dev/null

log "dispatcher per key-down event"
"$BUILD_DIR/bench/keywatch/keywatch-dispatch-bench" --benchmark_min_time=0.2

log "end-to-end latency"
node "$HERE/latency.js" "${1:-1000}" "${2:-3}"
