'use strict';
// End-to-end latency, from XTest injection of an A key-down to the script
// callback, over N presses (default 1000), for keywatch and for
// uiohook-napi 1.5.5, on one private Xvfb display in the same run. Both
// times come from the same monotonic clock (the injector's and the
// listener's), so the difference is the latency.
//
// Usage: node bench/keywatch/latency.js [PRESSES] [ROUNDS]
const { spawn } = require('child_process');
const path = require('path');
const readline = require('readline');
const { X, startVirtualDisplay, KeyInjector, withTimeout } =
  require('../../addons/keywatch/test/support/virtual-display');

const presses = Number(process.argv[2] || 1000);
const rounds = Number(process.argv[3] || 2);

function startListener(which, display) {
  const child = spawn(process.execPath, [path.join(__dirname, 'latency-listener.js'), which], {
    env: { ...process.env, DISPLAY: display },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const lines = [];
  const waiting = [];
  readline.createInterface({ input: child.stdout }).on('line', (line) => {
    const waiter = waiting.shift();
    if (waiter) waiter(line); else lines.push(line);
  });
  const next = (what) => (lines.length ? Promise.resolve(lines.shift())
    : withTimeout(new Promise((resolve) => waiting.push(resolve)), 10000, `${which}: ${what}`));
  const exited = new Promise((resolve) => child.once('exit', resolve));
  return {
    next,
    async close() { child.stdin.end(); await withTimeout(exited, 10000, `${which} exit`); },
  };
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

async function measure(which, display, keys) {
  const listener = startListener(which, display);
  const ready = await listener.next('start-up');
  if (ready !== 'ready') throw new Error(`${which}: ${ready}`);
  const latencies = [];
  for (let i = 0; i < presses + 20; i++) {
    const sent = await keys.down(X.A);
    const line = await listener.next(`press ${i}`);
    await keys.up(X.A);
    if (i >= 20) latencies.push(Number(BigInt(line.slice(4)) - sent) / 1000); // µs; first 20 warm up
  }
  await listener.close();
  latencies.sort((a, b) => a - b);
  return { median: percentile(latencies, 50), p99: percentile(latencies, 99) };
}

async function main() {
  const server = await startVirtualDisplay();
  const keys = new KeyInjector(server.display);
  const results = { keywatch: [], 'uiohook-napi': [] };
  for (let round = 0; round < rounds; round++) {
    for (const which of Object.keys(results)) {
      results[which].push(await measure(which, server.display, keys));
    }
  }
  await keys.close();
  await server.stop();

  console.log(`latency from XTest key-down to script callback, ${presses} presses per round`);
  for (const [which, runs] of Object.entries(results)) {
    for (const [round, { median, p99 }] of runs.entries()) {
      console.log(`  ${which.padEnd(13)} round ${round + 1}: median ${median.toFixed(1)} µs, p99 ${p99.toFixed(1)} µs`);
    }
  }
  const median = (which) => results[which].map((r) => r.median).sort((a, b) => a - b)[0];
  const ratio = median('keywatch') / median('uiohook-napi');
  console.log(`  best medians: keywatch / uiohook-napi = ${ratio.toFixed(2)} (goal: at most 1.10)`);
}

main().catch((error) => { console.error(error); process.exit(1); });
