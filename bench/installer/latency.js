'use strict';
// End-to-end figures of the built lensbridge-setup-sim: how long a run that
// is refused at once takes (process start and exit), and how long after its
// answer's delay a run ends (the delay of the pass that sees the installer finished).
//
// Usage: node latency.js [RUNS]   (VANTORA_BUILD_DIR locates the build)
const { spawnSync } = require('node:child_process');
const path = require('node:path');

const runs = Number(process.argv[2] || 20);
const buildDir = process.env.VANTORA_BUILD_DIR || path.join(__dirname, '..', '..', 'build');
const binary = path.join(buildDir, 'camera-installer', 'lensbridge-setup-sim');

function secondsOf(args) {
  const started = process.hrtime.bigint();
  const result = spawnSync(binary, args, { encoding: 'utf8' });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  if (result.error) throw result.error;
  return { seconds, status: result.status };
}

function summary(label, samplesMs) {
  const sorted = [...samplesMs].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  console.log(`${label.padEnd(44)} median ${at(0.5).toFixed(2)} ms  p90 ${at(0.9).toFixed(2)} ms  max ${sorted[sorted.length - 1].toFixed(2)} ms  (${sorted.length} runs)`);
}

const cases = [
  { label: 'refused at once (--os-version 12.0)', args: ['--os-version', '12.0'], delay: 0, status: 102 },
  { label: 'answer due at submission, beyond delay', args: ['--answer', '0:finish:0'], delay: 0, status: 0 },
  { label: 'answer at 0.25 s, beyond delay', args: ['--answer', '0.25:finish:1'], delay: 0.25, status: 100 },
];
for (const c of cases) {
  const samples = [];
  for (let i = 0; i < runs; i++) {
    const { seconds, status } = secondsOf(c.args);
    if (status !== c.status) throw new Error(`${c.label}: status ${status}, expected ${c.status}`);
    samples.push((seconds - c.delay) * 1000);
  }
  summary(c.label, samples);
}
