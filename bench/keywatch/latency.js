'use strict';
// End-to-end latency, from XTest injection of an A key-down to the script
// callback, over N presses (default 1000) per round, for keywatch and for
// uiohook-napi 1.5.5 listening at the same time on one private Xvfb display,
// so both receive the same injected keys under the same load. Both times
// come from the same monotonic clock (the injector's and the listener's), so
// their difference is the latency.
//
// Usage: node bench/keywatch/latency.js [PRESSES] [ROUNDS]
const { spawn, execFileSync } = require('child_process');
const path = require('path');
const { X, startVirtualDisplay, KeyInjector, withTimeout, lineReader } =
  require('../../addons/keywatch/test/support/virtual-display');

const presses = Number(process.argv[2] || 1000);
const rounds = Number(process.argv[3] || 3);

function startListener(which, display) {
  const child = spawn(process.execPath, [path.join(__dirname, 'latency-listener.js'), which], {
    env: { ...process.env, DISPLAY: display },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const nextLine = lineReader(child.stdout);
  const next = (what) => nextLine(`${which}: ${what}`);
  const exited = new Promise((resolve) => child.once('exit', resolve));
  return {
    pid: child.pid,
    next,
    async close() { child.stdin.end(); await withTimeout(exited, 10000, `${which} exit`); },
  };
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

// Threads of a process with a real-time scheduling policy, as [tid, "RR 49"].
function realTimeThreads(pid) {
  return execFileSync('ps', ['-L', '-o', 'tid=,cls=,rtprio=', '-p', String(pid)], { encoding: 'utf8' })
    .split('\n').map((line) => line.trim().split(/\s+/))
    .filter(([, cls]) => cls === 'RR' || cls === 'FF')
    .map(([tid, cls, priority]) => [tid, `${cls} ${priority}`]);
}

// One round: both listeners run at once and receive the same presses; each
// press waits for both callbacks before the next. The listener started first
// alternates between rounds, in case the server serves its recording clients
// in order. With `equalFooting`, threads that raised themselves to a
// real-time policy are put back to the normal one (SCHED_OTHER, which is what
// keywatch's hook thread runs at) before measuring.
async function measureRound(names, display, keys, equalFooting) {
  const listeners = names.map((which) => startListener(which, display));
  for (const [index, listener] of listeners.entries()) {
    const ready = await listener.next('start-up');
    if (ready !== 'ready') throw new Error(`${names[index]}: ${ready}`);
  }
  const realTime = {};
  for (const [index, listener] of listeners.entries()) {
    const threads = realTimeThreads(listener.pid);
    if (threads.length) realTime[names[index]] = threads.map(([, policy]) => policy).join(', ');
    if (equalFooting) {
      for (const [tid] of threads) execFileSync('chrt', ['--other', '--pid', '0', tid]);
    }
  }
  const latencies = names.map(() => []);
  for (let i = 0; i < presses + 20; i++) {
    const sent = await keys.down(X.A);
    const hits = await Promise.all(listeners.map((listener) => listener.next(`press ${i}`)));
    await keys.up(X.A);
    if (i < 20) continue; // warm-up
    hits.forEach((line, index) => latencies[index].push(Number(BigInt(line.slice(4)) - sent) / 1000));
  }
  for (const listener of listeners) await listener.close();
  return {
    realTime,
    ...Object.fromEntries(names.map((which, index) => {
      const sorted = latencies[index].sort((a, b) => a - b);
      return [which, { median: percentile(sorted, 50), p99: percentile(sorted, 99) }];
    })),
  };
}

async function main() {
  const server = await startVirtualDisplay();
  const keys = new KeyInjector(server.display);
  const names = ['keywatch', 'uiohook-napi'];
  const results = [];
  for (const equalFooting of [false, true]) {
    for (let round = 0; round < rounds; round++) {
      const order = round % 2 ? [...names].reverse() : names;
      results.push({ equalFooting, ...(await measureRound(order, server.display, keys, equalFooting)) });
    }
  }
  await keys.close();
  await server.stop();

  const middle = (values) => values.sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
  console.log(`latency from XTest key-down to script callback, ${presses} presses per round, both listening`);
  for (const equalFooting of [false, true]) {
    const mine = results.filter((r) => r.equalFooting === equalFooting);
    const policies = Object.entries(mine[0].realTime).map(([w, p]) => `${w} hook thread ${p}`).join('; ');
    console.log(equalFooting
      ? '  equal footing (real-time threads put back to SCHED_OTHER):'
      : `  as each addon runs itself${policies ? ` (${policies}; keywatch SCHED_OTHER)` : ''}:`);
    for (const [round, result] of mine.entries()) {
      for (const which of names) {
        const { median, p99 } = result[which];
        console.log(`    round ${round + 1}  ${which.padEnd(13)} median ${median.toFixed(1)} µs, p99 ${p99.toFixed(1)} µs`);
      }
    }
    const ratio = middle(mine.map((r) => r.keywatch.median / r['uiohook-napi'].median));
    console.log(`    keywatch / uiohook-napi median, middle of the rounds: ${ratio.toFixed(2)} (goal: at most 1.10)`);
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
