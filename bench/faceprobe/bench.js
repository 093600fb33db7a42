'use strict';
// node bench.js FILE-LIST ROUNDS: per-file cost of getFontInfo against the
// bare C++ loop (faceprobe-bench-loop) and fontkit reading the same two
// names. Each does one untimed warm-up pass, then ROUNDS timed passes.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const [listFile, roundsArg] = process.argv.slice(2);
const rounds = Number(roundsArg || 5);
const root = path.join(__dirname, '..', '..');
const buildDir = process.env.VANTORA_BUILD_DIR || path.join(root, 'build');
const files = fs.readFileSync(listFile, 'utf8').split('\n').filter(Boolean);

const { getFontInfo } = require(path.join(root, 'addons', 'faceprobe'));
const fontkit = require(path.join(__dirname, '..', 'node_modules', 'fontkit'));

function summary(samplesNs) {
  const sorted = Float64Array.from(samplesNs).sort();
  const at = (q) => sorted[Math.floor(q * (sorted.length - 1))];
  const total = sorted.reduce((a, b) => a + b, 0) / rounds;
  return { medianUs: at(0.5) / 1e3, p99Us: at(0.99) / 1e3, totalMs: total / 1e6 };
}

// One untimed pass (to count named files and warm the page cache), then the
// timed passes are run by round().
function runner(probe) {
  let named = 0;
  for (const file of files) if (probe(file)) named++;
  const samples = [];
  return {
    round() {
      for (const file of files) {
        const start = process.hrtime.bigint();
        probe(file);
        samples.push(Number(process.hrtime.bigint() - start));
      }
    },
    result: () => ({ named, ...summary(samples) }),
  };
}

function faceprobeNames(file) {
  const info = getFontInfo(file);
  return info !== undefined && info.family_name.length + info.subfamily_name.length > 0;
}

function fontkitNames(file) {
  try {
    let font = fontkit.openSync(file);
    if (font.fonts) font = font.fonts[0];  // collection: its first face
    return (font.familyName || '').length + (font.subfamilyName || '').length > 0;
  } catch {
    return false;  // a format fontkit does not read (Type 1, bitmap)
  }
}

// The C++ loop runs in its own process, one timed pass per start.
function cppRunner() {
  const loop = path.join(buildDir, 'bench', 'faceprobe', 'faceprobe-bench-loop');
  let named = 0;
  const samples = [];
  return {
    round() {
      const run = spawnSync(loop, [listFile, '1'], { encoding: 'utf8', maxBuffer: 1 << 28 });
      if (run.status !== 0) throw new Error(`${loop} failed: ${run.stderr || run.error}`);
      const result = JSON.parse(run.stdout);
      named = result.named;
      samples.push(...result.samples_ns);
    },
    result: () => ({ named, ...summary(samples) }),
  };
}

// The three take turns pass by pass, so that a change in the machine's load
// falls on all of them alike.
const runners = {
  'C++ loop': cppRunner(),
  getFontInfo: runner(faceprobeNames),
  fontkit: runner(fontkitNames),
};
for (let round = 0; round < rounds; round++) {
  for (const r of Object.values(runners)) r.round();
}
const results = Object.fromEntries(Object.entries(runners).map(([name, r]) => [name, r.result()]));

const fmt = (x, digits = 1) => x.toFixed(digits).padStart(10);
console.log(`${files.length} font files, ${rounds} timed passes each\n`);
console.log(`${'run'.padEnd(12)}${'named'.padStart(8)}${'median µs'.padStart(12)}${'p99 µs'.padStart(12)}${'total ms'.padStart(12)}`);
for (const [name, r] of Object.entries(results)) {
  console.log(`${name.padEnd(12)}${String(r.named).padStart(8)}  ${fmt(r.medianUs)}  ${fmt(r.p99Us)}  ${fmt(r.totalMs)}`);
}
const ours = results.getFontInfo;
const bare = results['C++ loop'];
const peer = results.fontkit;
console.log('');
console.log(`getFontInfo / C++ loop:  median ${(ours.medianUs / bare.medianUs).toFixed(2)}x, total ${(ours.totalMs / bare.totalMs).toFixed(2)}x  (goal: at most 1.3x)`);
console.log(`fontkit / getFontInfo:   median ${(peer.medianUs / ours.medianUs).toFixed(2)}x, total ${(peer.totalMs / ours.totalMs).toFixed(2)}x  (goal: at least 3x)`);
