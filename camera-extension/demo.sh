#!/bin/bash
# Demo of the virtual camera on Linux: lensbridge-sim runs the camera against
# the stand-in framework for three seconds (a conferencing app opens the
# camera and gets the placeholder picture; the host app starts the sink and
# its frames are relayed; the host stops and the placeholder comes back),
# then says what the camera clients received and where the snapshot of the
# first frame is.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${VANTORA_BUILD_DIR:-$ROOT/build}
SIM=$BUILD/camera-extension/lensbridge-sim
if [[ ! -x $SIM ]]; then
  echo "lensbridge-sim is not built: run bash scripts/setup.sh first" >&2
  exit 1
fi
SNAPSHOT=$BUILD/camera-extension/lensbridge-snapshot.png
OUTPUT=$BUILD/camera-extension/lensbridge-demo.jsonl

"$SIM" --snapshot "$SNAPSHOT" --script - > "$OUTPUT" <<'SCRIPT'
0    source-start conferencing-app   # placeholder picture, 60 frames a second
0.2  query device
1    sink-authorize vantora-host
1    host-queue vantora-host 60      # the host renders 60 frames a second
1    sink-start                      # relayed unchanged from here on
1.5  set-index source 1              # not a valid format index: logged
2    sink-stop                       # placeholder again
2    host-queue vantora-host 0
3    end
SCRIPT

node - "$OUTPUT" "$SNAPSHOT" <<'REPORT'
const fs = require('node:fs');
const [file, snapshot] = process.argv.slice(2);
const lines = fs.readFileSync(file, 'utf8').trim().split('\n').map((l) => JSON.parse(l));
const count = (from, to, kind) => lines.filter((l) => l.ev === 'frame' && l.kind === kind && l.t >= from && l.t < to).length;
// The phases run from one script event taking effect to the next.
const when = (verb) => lines.find((l) => l.ev === 'script' && l.verb === verb).t;
const phases = [[0, when('sink-start'), 'camera open'], [when('sink-start'), when('sink-stop'), 'host streaming'],
                [when('sink-stop'), when('end'), 'host stopped']];
console.log('lensbridge on the stand-in framework, 3 s:');
for (const [from, to, what] of phases) {
  console.log(`  ${from.toFixed(2)}-${to.toFixed(2)} s  ${what.padEnd(15)} placeholder ${String(count(from, to, 'placeholder')).padStart(3)}   relayed ${String(count(from, to, 'relay')).padStart(3)}`);
}
const device = lines.find((l) => l.ev === 'properties');
console.log(`  device answers: ${JSON.stringify(device.answer.values)}`);
for (const log of lines.filter((l) => l.ev === 'log')) console.log(`  log line at ${log.t.toFixed(2)} s: "${log.text}"`);
const s = lines.find((l) => l.ev === 'summary');
console.log(`  acknowledgements ${s.acks}, buffers copied ${s.buffers_copied}, frame interval p50 ${(s.frame_interval_us_p50 / 1000).toFixed(2)} ms, relay latency p50 ${(s.relay_latency_us_p50 / 1000).toFixed(2)} ms`);
console.log(`  every line the camera's clients saw: ${file}`);
console.log(`  snapshot of the first frame: ${snapshot}`);
REPORT
