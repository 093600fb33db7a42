'use strict';
// End to end: the addon's hook on a private Xvfb display, keys injected by
// key code through XTest, script callbacks observed.
const { test, before, after, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('child_process');
const path = require('path');
const { X, startVirtualDisplay, KeyInjector, withTimeout } = require('./support/virtual-display');

// Keys reach the hook here through an X display. On macOS the hook needs the
// Accessibility grant of the application that runs node, which a CI runner
// cannot give; there these tests are skipped, saying so.
if (process.platform !== 'linux') {
  test('hotkeys fire on a running hook', { skip: 'needs an X display to press keys on; on macOS, the hook needs the Accessibility grant' }, () => {});
  return;
}

const CALLBACK_TIMEOUT_MS = 10000;
const HOLD_MS = 400; // several auto-repeats at the server's 100 ms delay, 25 ms interval

let server;
let keys;
let keywatch;

// Records which hotkeys fired, in order.
class Fired {
  constructor() { this.names = []; this.waiters = []; }
  callback(name) {
    return () => {
      this.names.push(name);
      this.waiters = this.waiters.filter((w) => !w());
    };
  }
  // Resolves once `name` has fired `times` times in all.
  until(name, times = 1) {
    const done = () => this.names.filter((n) => n === name).length >= times;
    if (done()) return Promise.resolve();
    const reached = new Promise((resolve) => this.waiters.push(() => done() && (resolve(), true)));
    return withTimeout(reached, CALLBACK_TIMEOUT_MS, `${name} firing ${times} time(s); fired: ${this.names}`);
  }
  // Everything fired before a final F12 press: the hook sees events in
  // order, so once the F12 key-up hotkey has run, every earlier call has been
  // delivered.
  async settle() {
    const before = this.names.filter((n) => n === 'barrier').length;
    keywatch.registerCallback({ key: 'F12', modifiers: {}, eventType: 'registerKeyup', callback: this.callback('barrier') });
    await keys.press(X.F12);
    await this.until('barrier', before + 1);
    await new Promise((resolve) => setImmediate(resolve));
    return this.names.filter((n) => n !== 'barrier');
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function hotkey(key, modifiers, eventType, callback) {
  assert.equal(keywatch.registerCallback({ key, modifiers, eventType, callback }), true);
}

before(async () => {
  server = await startVirtualDisplay({ repeatDelayMs: 100, repeatIntervalMs: 25 });
  // libuiohook connects to the display named by DISPLAY when it is loaded.
  process.env.DISPLAY = server.display;
  keywatch = require('..');
  keys = new KeyInjector(server.display);
  keywatch.startHook();
});

after(async () => {
  if (keywatch) {
    keywatch.unregisterAllCallbacks();
    keywatch.stopHook();
  }
  if (keys) await keys.close();
  // The server stops by itself once this process has ended.
});

afterEach(() => keywatch.unregisterAllCallbacks());

test('Ctrl+A fires once while held, and again after release and press', async () => {
  const fired = new Fired();
  hotkey('KeyA', { ctrl: true }, 'registerKeydown', fired.callback('ctrl+A'));

  await keys.down(X.ControlL);
  await keys.down(X.A);
  await fired.until('ctrl+A', 1);
  await sleep(HOLD_MS); // the server repeats A meanwhile
  await keys.up(X.A);
  await keys.down(X.A);
  await fired.until('ctrl+A', 2);
  await keys.up(X.A);
  await keys.up(X.ControlL);

  assert.deepEqual(await fired.settle(), ['ctrl+A', 'ctrl+A']);
});

test('held key repeats fire duplicate hotkeys in turn, then nothing', async () => {
  const fired = new Fired();
  hotkey('KeyA', { ctrl: true }, 'registerKeydown', fired.callback('first'));
  hotkey('KeyA', { ctrl: true }, 'registerKeydown', fired.callback('second'));

  await keys.down(X.ControlL);
  await keys.down(X.A);
  await fired.until('second');
  await sleep(HOLD_MS);
  await keys.up(X.A);
  await keys.up(X.ControlL);

  assert.deepEqual(await fired.settle(), ['first', 'second']);
});

test('required modifiers are a minimum, held before the key', async () => {
  const fired = new Fired();
  hotkey('KeyA', { ctrl: true, alt: true }, 'registerKeydown', fired.callback('ctrl+alt+A'));
  hotkey('KeyB', {}, 'registerKeydown', fired.callback('B'));

  await keys.press(X.ControlL, X.A); // alt missing
  await keys.press(X.A, X.ControlL, X.AltL); // modifiers after the key
  await keys.press(X.ControlR, X.ShiftL, X.AltL, X.A); // extra Shift, right Control
  await keys.press(X.SuperL, X.B); // no modifiers required: Command held does not matter

  assert.deepEqual(await fired.settle(), ['ctrl+alt+A', 'B']);
});

test('key-up hotkeys fire on every release, with or without their modifiers', async () => {
  const fired = new Fired();
  hotkey('KeyA', { ctrl: true }, 'registerKeyup', fired.callback('A up'));

  await keys.down(X.A);
  await keys.up(X.A);
  await fired.until('A up', 1);
  await keys.press(X.ControlL, X.A);

  assert.deepEqual(await fired.settle(), ['A up', 'A up']);
});

test('unregisterCallback removes the key-down hotkeys of a key before its key-up ones', async () => {
  const fired = new Fired();
  hotkey('KeyA', { ctrl: true }, 'registerKeydown', fired.callback('ctrl+A'));
  hotkey('KeyA', {}, 'registerKeydown', fired.callback('A'));
  hotkey('KeyA', {}, 'registerKeyup', fired.callback('A up'));

  assert.equal(keywatch.unregisterCallback({ key: 'KeyA' }), undefined);
  await keys.press(X.ControlL, X.A);
  // The injector's answer comes once the server has the events, not once the
  // hook thread has seen them: wait for the key-up before removing it.
  await fired.until('A up');
  assert.equal(keywatch.unregisterCallback({ key: 'KeyA' }), undefined);
  await keys.press(X.A);

  assert.deepEqual(await fired.settle(), ['A up']);
});

test('a call queued just before its hotkey is removed is still delivered, once', async () => {
  const fired = new Fired();
  hotkey('KeyA', {}, 'registerKeydown', fired.callback('A'));

  // The key goes down while this thread is blocked (the injector is another
  // process, the hook another thread), so the hook thread queues the call
  // and the hotkey is removed before the call can run.
  const injected = keys.down(X.A);
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 1000);
  keywatch.unregisterAllCallbacks();
  await injected;
  await fired.until('A');
  await keys.up(X.A);
  await keys.press(X.A);

  assert.deepEqual(await fired.settle(), ['A']);
});

test('hotkeys survive a stop and fire again after the next start; held modifiers are forgotten', async () => {
  const fired = new Fired();
  hotkey('KeyA', { ctrl: true }, 'registerKeydown', fired.callback('ctrl+A'));

  keywatch.stopHook();
  keywatch.stopHook(); // a second stop does nothing
  await keys.press(X.ControlL, X.A); // not seen
  await keys.down(X.ControlL); // held across the start
  keywatch.startHook();
  keywatch.startHook(); // already running: nothing
  await keys.press(X.A); // Control counts as released
  await keys.up(X.ControlL);
  await keys.press(X.ControlL, X.A);

  assert.deepEqual(await fired.settle(), ['ctrl+A']);
});

test('a process that exits while its hook runs and keys arrive ends cleanly', async () => {
  // Each child starts the hook, registers a hotkey and calls process.exit
  // while keys keep arriving.
  for (let run = 0; run < 3; run++) {
    const child = spawn(process.execPath, ['-e', `
      const keywatch = require(${JSON.stringify(path.join(__dirname, '..'))});
      keywatch.startHook();
      keywatch.registerCallback({ key: 'KeyA', modifiers: {}, eventType: 'registerKeydown', callback: () => {} });
      console.log('ready');
      setTimeout(() => process.exit(0), 100);
    `], { env: { ...process.env, DISPLAY: server.display }, stdio: ['ignore', 'pipe', 'inherit'] });
    let ended = false;
    const exited = new Promise((resolve) => child.once('exit', (code, signal) => { ended = true; resolve(signal || code); }));
    await withTimeout(new Promise((resolve) => child.stdout.once('data', resolve)), CALLBACK_TIMEOUT_MS, 'child start-up');
    while (!ended) await keys.press(X.A);
    assert.equal(await exited, 0, `run ${run}`);
  }
});
