'use strict';
// The addon in more than one script environment (Worker threads beside the
// main thread) and under a failing X server, on private Xvfb displays. Each
// case runs in a child Node process of its own (the addon's state is
// process-wide), which must end by itself with status 0: an abort, a hang or
// Xlib ending the process all fail the case.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('child_process');
const path = require('path');
const readline = require('readline');
const { startVirtualDisplay, withTimeout } = require('./support/virtual-display');

// Keys reach the hook here through an X display. On macOS the hook needs the
// Accessibility grant of the application that runs node, which a CI runner
// cannot give; there these tests are skipped, saying so.
if (process.platform !== 'linux') {
  test('the hook in several environments and under a failing display', { skip: 'needs an X display to press keys on; on macOS, the hook needs the Accessibility grant' }, () => {});
  return;
}

const supportPath = path.join(__dirname, 'support', 'environments.js');
const CHILD_TIMEOUT_MS = 120000;

let server;

before(async () => {
  server = await startVirtualDisplay();
});

// Starts a child that runs `body` (the code of an async function) with the
// helpers of support/environments.js in scope. `result(value)` prints the
// line "result <json>".
function startChild(body, display) {
  const script = `
    const { Worker } = require('worker_threads');
    const { X, KeyInjector, packageDir, hookThreads, until, fired, ScriptWorker, settle } =
      require(${JSON.stringify(supportPath)});
    const result = (value) => console.log('result ' + JSON.stringify(value));
    (async () => { ${body} })().catch((error) => { console.error(error); process.exit(3); });
  `;
  const child = spawn(process.execPath, ['-e', script], {
    env: { ...process.env, DISPLAY: display },
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  // Every line of standard output; `waiting` resolves line(what) calls.
  const lines = [];
  const waiting = [];
  const output = readline.createInterface({ input: child.stdout });
  output.on('line', (line) => {
    lines.push(line);
    waiting.shift()?.(line);
  });
  const outputEnded = new Promise((resolve) => output.once('close', resolve));
  const ended = withTimeout(new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal }))),
    CHILD_TIMEOUT_MS, 'child end (hung?)').catch((error) => { child.kill('SIGKILL'); throw error; });
  return {
    child,
    // The next line of output (only while nothing else reads it).
    line(what) {
      return withTimeout(new Promise((resolve) => waiting.push(resolve)), CHILD_TIMEOUT_MS, what);
    },
    // Resolves with the child's result value once it has ended with status 0.
    async result() {
      const { code, signal } = await ended;
      await outputEnded;
      assert.deepEqual({ code, signal }, { code: 0, signal: null }, `child ended badly; stderr:\n${stderr}`);
      const resultLine = lines.find((line) => line.startsWith('result '));
      assert.ok(resultLine, `no result; stdout: ${lines}; stderr:\n${stderr}`);
      return JSON.parse(resultLine.slice('result '.length));
    },
  };
}

const runChild = (body) => startChild(body, server.display).result();

test('a terminated Worker\'s hotkey fires nothing, and later hotkeys fire only their own callbacks', async () => {
  const firings = await runChild(`
    const kw = require(packageDir);
    const keys = new KeyInjector(process.env.DISPLAY);
    kw.startHook();
    const worker = new ScriptWorker('W');
    await worker.run("kw.startHook(); hotkey('KeyA', { ctrl: true }, 'ctrl+A')");
    await worker.terminate();
    // Its callback handle is gone; a new one may take its place.
    kw.registerCallback({ key: 'KeyB', modifiers: {}, eventType: 'registerKeydown',
      callback: () => fired.push('main:B') });
    for (let i = 0; i < 3; i++) await keys.press(X.ControlL, X.A);
    await keys.press(X.B);
    result(await settle(kw, keys, ['main']));
    kw.unregisterAllCallbacks();
    await keys.close();
  `);
  assert.deepEqual(firings, ['main:B']);
});

test('Workers fire only their own hotkeys; unregisterAllCallbacks in one leaves the others\'', async () => {
  const { first, second } = await runChild(`
    const kw = require(packageDir);
    const keys = new KeyInjector(process.env.DISPLAY);
    kw.startHook();
    kw.registerCallback({ key: 'KeyC', modifiers: {}, eventType: 'registerKeydown',
      callback: () => fired.push('main:C') });
    const w1 = new ScriptWorker('W1');
    const w2 = new ScriptWorker('W2');
    await w1.run("kw.startHook(); hotkey('KeyA', {}, 'A')");
    await w2.run("kw.startHook(); hotkey('KeyB', {}, 'B')");
    const pressAll = async () => { for (const key of [X.A, X.B, X.C]) await keys.press(key); };
    await pressAll();
    const first = await settle(kw, keys, ['main', w1, w2]);
    await w1.run('kw.unregisterAllCallbacks()');
    await pressAll();
    const second = (await settle(kw, keys, ['main', w1, w2])).slice(first.length);
    result({ first: first.sort(), second: second.sort() });
    await w1.terminate();
    await w2.terminate();
    kw.unregisterAllCallbacks();
    await keys.close();
  `);
  assert.deepEqual(first, ['W1:A', 'W2:B', 'main:C']);
  assert.deepEqual(second, ['W2:B', 'main:C']);
});

test('the hook runs while any environment that loaded the addon lives, and stops with the last', async () => {
  // The main thread never loads the addon here.
  const threads = await runChild(`
    const w1 = new ScriptWorker('W1');
    const w2 = new ScriptWorker('W2');
    await w1.run('kw.startHook()');
    await w2.run('kw.startHook()');
    const running = hookThreads();
    await w1.terminate();
    const afterFirst = hookThreads();
    await w2.terminate();
    result({ running, afterFirst, afterLast: hookThreads() });
  `);
  assert.deepEqual(threads, { running: 1, afterFirst: 1, afterLast: 0 });
});

test('startHook and stopHook from two Workers at once neither deadlock nor make a second hook thread', async () => {
  const { most, firings } = await runChild(`
    let most = 0;
    const sampler = setInterval(() => { most = Math.max(most, hookThreads()); }, 1);
    const workers = [new ScriptWorker('W1'), new ScriptWorker('W2')];
    await Promise.all(workers.map((w) => w.run('for (let i = 0; i < 100; i++) { kw.startHook(); kw.stopHook(); }')));
    clearInterval(sampler);
    await Promise.all(workers.map((w) => w.terminate()));
    // The hook still starts and fires afterwards.
    const kw = require(packageDir);
    const keys = new KeyInjector(process.env.DISPLAY);
    kw.startHook();
    kw.registerCallback({ key: 'KeyA', modifiers: {}, eventType: 'registerKeydown',
      callback: () => fired.push('main:A') });
    await keys.press(X.A);
    result({ most, firings: await settle(kw, keys, ['main']) });
    kw.unregisterAllCallbacks();
    await keys.close();
  `);
  assert.ok(most <= 1, `${most} hook threads at once`);
  assert.deepEqual(firings, ['main:A']);
});

test('Workers terminated while their require() of the addon runs leave the process running', async () => {
  const alive = await runChild(`
    // Terminated at a spread of moments around the load.
    for (let i = 0; i < 40; i++) {
      const worker = new Worker('require(' + JSON.stringify(packageDir) + ')', { eval: true });
      const exited = new Promise((resolve) => worker.once('exit', resolve));
      worker.once('online', () => {
        const until = process.hrtime.bigint() + BigInt(i % 20) * 100000n;
        while (process.hrtime.bigint() < until);
        worker.terminate();
      });
      await exited;
    }
    const kw = require(packageDir);
    kw.startHook();
    result(hookThreads());
  `);
  assert.equal(alive, 1);
});

// A hotkey callback that throws: the exception reaches the environment's
// uncaughtException handlers, as one thrown by any callback the runtime
// makes does, with no warning and without a runtime flag; later firings are
// delivered as before. In a Worker it ends that Worker, as an uncaught
// exception does, with the error reported to the main thread.
test('an exception thrown by a hotkey callback is an uncaught exception of its environment', async () => {
  const outcome = await runChild(`
    const kw = require(packageDir);
    const keys = new KeyInjector(process.env.DISPLAY);
    const warnings = [];
    process.on('warning', (warning) => warnings.push(warning.code || warning.name));
    const caught = [];
    process.on('uncaughtException', (error) => caught.push(error.message));
    kw.startHook();
    kw.registerCallback({ key: 'KeyA', modifiers: {}, eventType: 'registerKeydown',
      callback: () => { throw new Error('thrown by the A hotkey'); } });
    kw.registerCallback({ key: 'KeyB', modifiers: {}, eventType: 'registerKeydown',
      callback: () => fired.push('main:B') });
    await keys.press(X.A);
    await keys.press(X.B);
    const firings = await settle(kw, keys, ['main']);

    // The Worker's key-up F11 hotkey fires after C's call only if the
    // Worker outlived it.
    const worker = new ScriptWorker('W');
    let workerError;
    worker.worker.once('error', (error) => { workerError = error.message; });
    await worker.run("kw.registerCallback({ key: 'KeyC', modifiers: {}, eventType: 'registerKeydown', callback: () => { throw new Error('thrown in the Worker'); } })");
    await worker.run("hotkey('F11', {}, 'after C', 'registerKeyup')");
    await keys.press(X.C);
    await keys.press(X.F11);
    await until(() => workerError || fired.includes('W:after C'), 'an error of the Worker or its later hotkey');
    if (!workerError) await worker.terminate();
    const workerOutcome = { error: workerError || 'none: the Worker lived on', exitCode: await worker.exited };
    result({ caught, firings, warnings, workerOutcome });
    kw.unregisterAllCallbacks();
    await keys.close();
  `);
  assert.deepEqual(outcome, {
    caught: ['thrown by the A hotkey'],
    firings: ['main:B'],
    warnings: [],
    workerOutcome: { error: 'thrown in the Worker', exitCode: 1 },
  });
});

// A Worker terminated while the addon reads its argument: a getter (or a
// toString) that never returns, so that the termination lands inside the
// addon's read. The Worker ends alone; the process lives on and ends by
// itself. One Worker after another in one process; the case being run goes
// to standard error, which a failure shows.
const NEVER = '{ for (;;); }';
const argumentReads = [
  ['registerCallback', `{ get key() ${NEVER} }`],
  ['registerCallback', `{ key: { toString() ${NEVER} } }`],
  ['registerCallback', `{ key: 'KeyA', get modifiers() ${NEVER} }`],
  ['registerCallback', `{ key: 'KeyA', modifiers: { get ctrl() ${NEVER} } }`],
  ['registerCallback', `{ key: 'KeyA', modifiers: {}, get eventType() ${NEVER} }`],
  ['registerCallback', `{ key: 'KeyA', modifiers: {}, eventType: 'registerKeydown', get callback() ${NEVER} }`],
  ['unregisterCallback', `{ get key() ${NEVER} }`],
];

test('a Worker terminated inside an argument read of registerCallback or unregisterCallback ends alone', async () => {
  const ended = await runChild(`
    const calls = ${JSON.stringify(argumentReads.map(([name, argument]) => `kw.${name}(${argument})`))};
    for (const call of calls) {
      console.error('terminating a Worker inside ' + call);
      const worker = new Worker(
        'const kw = require(' + JSON.stringify(packageDir) + '); kw.startHook();'
        + 'require("worker_threads").parentPort.postMessage("calling");' + call, { eval: true });
      const exited = new Promise((resolve) => worker.once('exit', resolve));
      worker.once('message', () => setTimeout(() => worker.terminate(), 100));
      await exited;
    }
    result(calls.length);
  `);
  assert.equal(ended, argumentReads.length);
});

// Under AddressSanitizer (the addon's sanitizer run) RSS mostly shows the
// sanitizer's own bookkeeping; that run checks memory its own way.
const underAddressSanitizer = /libasan/.test(process.env.LD_PRELOAD || '');

test('start/stop cycles keep memory bounded', { skip: underAddressSanitizer && 'RSS says little under AddressSanitizer' }, async () => {
  // RSS over four windows of 75 cycles each. A leak grows every window (the
  // unpatched libuiohook kept about 14 KiB a cycle: over 1 MiB a window);
  // the allocator's occasional one-off growth shows in one window at most.
  const { threads, windowsKiB } = await runChild(`
    const kw = require(packageDir);
    const cycles = (count) => { for (let i = 0; i < count; i++) { kw.startHook(); kw.stopHook(); } };
    cycles(50);
    const windowsKiB = [];
    for (let window = 0; window < 4; window++) {
      const before = process.memoryUsage.rss();
      cycles(75);
      windowsKiB.push(Math.round((process.memoryUsage.rss() - before) / 1024));
    }
    kw.startHook();
    result({ threads: hookThreads(), windowsKiB });
  `);
  assert.equal(threads, 1, 'the hook starts on the display');
  assert.ok(Math.min(...windowsKiB) < 256, `RSS growth per 75 cycles (KiB): ${windowsKiB}`);
});

// The X server goes away, with the hook running or not; the script then
// ends normally, with status 0.
for (const { name, startsHook } of [
  { name: 'while the hook runs: the hook ends as a failed one, and the process lives', startsHook: true },
  { name: 'while no hook runs: the script still ends normally', startsHook: false },
]) {
  test(`the X server going away ${name}`, async () => {
    const ownServer = await startVirtualDisplay();
    const run = startChild(`
      const kw = require(packageDir);
      const startsHook = ${startsHook};
      if (startsHook) {
        kw.startHook();
        kw.registerCallback({ key: 'KeyA', modifiers: {}, eventType: 'registerKeydown', callback: () => {} });
      }
      console.log('ready ' + hookThreads());
      await new Promise((resolve) => process.stdin.once('data', resolve));
      process.stdin.pause();
      const outcome = {};
      if (startsHook) {
        await until(() => hookThreads() === 0, 'the hook thread ending');
        kw.stopHook();
        kw.startHook(); // no server: fails
        outcome.afterRestart = hookThreads();
        kw.unregisterAllCallbacks();
      }
      result(outcome);
    `, ownServer.display);
    assert.equal(await run.line('ready'), `ready ${startsHook ? 1 : 0}`);
    await ownServer.stop();
    run.child.stdin.end('gone\n');
    assert.deepEqual(await run.result(), startsHook ? { afterRestart: 0 } : {});
  });
}

// The X server killed (SIGKILL) at any moment while startHook() and
// stopHook() run in a loop: the hook thread may be opening or closing its
// connections, starting, or ending, and a stop may be on its way. The loop
// carries on (each start then fails quietly) and the script ends by itself
// with status 0: no hang, at exit either, and no crash. The moments are
// random, one in each quarter of 0.3-2.5 s after the addon has loaded.
test('the X server killed at a random moment of a startHook/stopHook loop', async () => {
  const quarters = 4;
  for (let quarter = 0; quarter < quarters; quarter++) {
    const momentMs = Math.round(300 + (2200 / quarters) * (quarter + Math.random()));
    const ownServer = await startVirtualDisplay();
    const run = startChild(`
      const kw = require(packageDir);
      console.log('ready');
      const end = Date.now() + 3500;
      let cycles = 0;
      while (Date.now() < end) { kw.startHook(); kw.stopHook(); cycles++; }
      result(cycles);
    `, ownServer.display);
    await run.line('ready');
    await new Promise((resolve) => setTimeout(resolve, momentMs));
    await ownServer.kill();
    await assert.doesNotReject(run.result(), `server killed ${momentMs} ms into the loop`);
  }
});

// A stop right after the server died, while the hook thread is ending, then
// a start from a Worker and a stop from the main thread: every call returns,
// and no hook thread is left.
test('the X server killed, then stopHook, a Worker\'s startHook and stopHook again', async () => {
  const ownServer = await startVirtualDisplay();
  const run = startChild(`
    const kw = require(packageDir);
    kw.startHook();
    console.log('ready ' + hookThreads());
    await new Promise((resolve) => process.stdin.once('data', resolve));
    process.stdin.pause();
    kw.stopHook();
    const worker = new ScriptWorker('W');
    await worker.run('kw.startHook()');
    kw.stopHook();
    await worker.terminate();
    result(hookThreads());
  `, ownServer.display);
  assert.equal(await run.line('ready'), 'ready 1');
  await new Promise((resolve) => setTimeout(resolve, 200));
  const killed = ownServer.kill();
  run.child.stdin.end('gone\n');
  await killed;
  assert.equal(await run.result(), 0);
});
