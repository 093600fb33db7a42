'use strict';
// The script functions without a display: the hook cannot start, but a
// start still fills the key-name table, so registration and its refusals can
// be checked. Each case runs in a fresh Node process (the addon's state is
// process-wide) with no DISPLAY; the messages the addon prints go to that
// process's standard output, and the process must end by itself, which it
// cannot while a callback handle is left behind.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('child_process');
const path = require('path');

const packageDir = path.join(__dirname, '..');

// Runs `body` with `kw` bound to the addon; `show(value)` prints a result
// line ("=> <json>", undefined shown as "undefined", a thrown error as
// "throws <name>").
function run(body) {
  const script = `
    const kw = require(${JSON.stringify(packageDir)});
    const show = (f) => {
      let line;
      try { const v = f(); line = v === undefined ? 'undefined' : JSON.stringify(v); }
      catch (e) { line = 'throws ' + (e && e.name); }
      console.log('=> ' + line);
    };
    const cb = () => {};
    ${body}
  `;
  const env = { ...process.env };
  delete env.DISPLAY;
  const result = spawnSync(process.execPath, ['-e', script], { env, encoding: 'utf8', timeout: 20000 });
  assert.equal(result.error, undefined, `child failed to run or to end: ${result.error}`);
  assert.equal(result.status, 0, `child status ${result.status}; stderr:\n${result.stderr}`);
  return result.stdout.split('\n').filter((line) => line !== '');
}

test('the module exports the five functions', () => {
  assert.deepEqual(run(`show(() => Object.entries(kw).map(([k, v]) => k + ':' + typeof v))`), [
    '=> ["startHook:function","stopHook:function","registerCallback:function",'
      + '"unregisterCallback:function","unregisterAllCallbacks:function"]',
  ]);
});

test('before the first start no key name is known', () => {
  assert.deepEqual(run(`
    show(() => kw.registerCallback({ key: 'KeyA', modifiers: {}, eventType: 'registerKeydown', callback: cb }));
    show(() => kw.unregisterCallback({ key: 'F5' }));
  `), [
    'Key not found!, key received: KeyA', '=> false',
    'Key not found!, key received: F5', '=> false',
  ]);
});

test('with no display, start fails quietly and stop is harmless', () => {
  assert.deepEqual(run(`
    show(() => kw.stopHook());
    show(() => kw.startHook());
    show(() => kw.stopHook());
    show(() => kw.stopHook());
    show(() => kw.startHook());
  `), ['=> undefined', '=> undefined', '=> undefined', '=> undefined', '=> undefined']);
});

// After a (failed) start: one registration and what it prints and returns.
const registrations = [
  { name: 'a valid key-down hotkey', hotkey: `{ key: 'KeyA', modifiers: { ctrl: true }, eventType: 'registerKeydown', callback: cb }`, out: ['=> true'] },
  { name: 'a valid key-up hotkey', hotkey: `{ key: 'MediaPlayPause', modifiers: {}, eventType: 'registerKeyup', callback: cb }`, out: ['=> true'] },
  { name: 'an empty modifiers object', hotkey: `{ key: 'F5', modifiers: {}, eventType: 'registerKeydown', callback: cb }`, out: ['=> true'] },
  { name: 'a primitive as modifiers', hotkey: `{ key: 'F5', modifiers: 7, eventType: 'registerKeydown', callback: cb }`, out: ['=> true'] },
  { name: 'an event type in the wrong case', hotkey: `{ key: 'KeyA', modifiers: {}, eventType: 'registerkeydown', callback: cb }`, out: ['Invalid event receive: registerkeydown', '=> false'] },
  { name: 'no event type', hotkey: `{ key: 'KeyA', modifiers: {}, callback: cb }`, out: ['Invalid event receive: undefined', '=> false'] },
  { name: 'an unknown key name', hotkey: `{ key: 'keya', modifiers: {}, eventType: 'registerKeydown', callback: cb }`, out: ['Key not found!, key received: keya', '=> false'] },
  { name: 'a number as key name', hotkey: `{ key: 5, modifiers: {}, eventType: 'registerKeydown', callback: cb }`, out: ['Key not found!, key received: 5', '=> false'] },
  { name: 'a modifier name as key', hotkey: `{ key: 'Control', modifiers: {}, eventType: 'registerKeydown', callback: cb }`, out: ['Key not found!, key received: Control', '=> false'] },
  { name: 'another modifier name as key', hotkey: `{ key: 'CommandOrControl', modifiers: { meta: true }, eventType: 'registerKeyup', callback: cb }`, out: ['Key not found!, key received: CommandOrControl', '=> false'] },
  { name: 'an unknown key with a bad callback', hotkey: `{ key: 'Nope', modifiers: {}, eventType: 'registerKeydown', callback: 1 }`, out: ['Key not found!, key received: Nope', '=> false'] },
  { name: 'no argument', hotkey: ``, out: ['=> throws TypeError'] },
  { name: 'null', hotkey: `null`, out: ['=> throws TypeError'] },
  { name: 'missing modifiers', hotkey: `{ key: 'KeyA', eventType: 'registerKeydown', callback: cb }`, out: ['=> throws TypeError'] },
  { name: 'null modifiers', hotkey: `{ key: 'KeyA', modifiers: null, eventType: 'registerKeydown', callback: cb }`, out: ['=> throws TypeError'] },
  { name: 'a symbol as key', hotkey: `{ key: Symbol('KeyA'), modifiers: {}, eventType: 'registerKeydown', callback: cb }`, out: ['=> throws TypeError'] },
  { name: 'a symbol as event type', hotkey: `{ key: 'KeyA', modifiers: {}, eventType: Symbol(), callback: cb }`, out: ['=> throws TypeError'] },
  { name: 'a callback that is not a function', hotkey: `{ key: 'KeyA', modifiers: {}, eventType: 'registerKeydown', callback: 'cb' }`, out: ['=> throws Error'] },
  { name: 'a throwing getter', hotkey: `{ key: 'KeyA', get modifiers() { throw new RangeError('no'); }, eventType: 'registerKeydown', callback: cb }`, out: ['=> throws RangeError'] },
];

test('registerCallback results and messages after a start', async (t) => {
  // All cases in one process, each introduced by a marker line; a refused
  // registration that left a callback handle behind would keep it running.
  const lines = run(`
    kw.startHook();
    ${registrations.map(({ name, hotkey }) => `
      console.log(${JSON.stringify(`## ${name}`)});
      show(() => kw.registerCallback(${hotkey}));`).join('')}
    kw.unregisterAllCallbacks();
  `);
  const outputs = new Map();
  let current;
  for (const line of lines) {
    if (line.startsWith('## ')) outputs.set((current = line.slice(3)), []);
    else outputs.get(current).push(line);
  }
  for (const { name, out } of registrations) {
    await t.test(name, () => assert.deepEqual(outputs.get(name), out));
  }
});

test('unregisterCallback and unregisterAllCallbacks after a start', () => {
  assert.deepEqual(run(`
    kw.startHook();
    show(() => kw.unregisterAllCallbacks());
    show(() => kw.unregisterCallback({ key: 'KeyA' }));
    show(() => kw.unregisterCallback({ key: 'KEYA', modifiers: null }));
    show(() => kw.unregisterCallback({ key: 'Shift' }));
    show(() => kw.unregisterCallback());
    show(() => kw.unregisterCallback({ key: Symbol() }));
    show(() => kw.registerCallback({ key: 'KeyA', modifiers: {}, eventType: 'registerKeydown', callback: cb }));
    show(() => kw.registerCallback({ key: 'KeyB', modifiers: {}, eventType: 'registerKeyup', callback: cb }));
    show(() => kw.unregisterCallback({ key: 'KeyA' }));
    show(() => kw.unregisterAllCallbacks());
  `), [
    '=> undefined',
    '=> undefined',
    'Key not found!, key received: KEYA', '=> false',
    'Key not found!, key received: Shift', '=> false',
    '=> throws TypeError',
    '=> throws TypeError',
    '=> true', '=> true', '=> undefined', '=> undefined',
  ]);
});

test('a registered hotkey keeps the process alive until it is removed', async () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  const child = spawn(process.execPath, ['-e', `
    const kw = require(${JSON.stringify(packageDir)});
    kw.startHook();
    kw.registerCallback({ key: 'KeyA', modifiers: {}, eventType: 'registerKeydown', callback: () => {} });
    console.log('registered');
  `], { env, stdio: ['ignore', 'pipe', 'inherit'] });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve(signal || code)));
  await new Promise((resolve) => child.stdout.once('data', resolve));
  const outcome = await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, 500, 'running'))]);
  child.kill();
  await exited;
  assert.equal(outcome, 'running');
});
