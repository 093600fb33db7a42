'use strict';
// For the child processes of the environment tests (environments.test.js):
// the addon loaded in Worker threads as well as on the main thread, hotkey
// firings of every environment collected on the main thread, and the hook
// thread observed through the system's thread list.
const { Worker } = require('worker_threads');
const fs = require('fs');
const path = require('path');
const { X, KeyInjector, withTimeout } = require('./virtual-display');

const packageDir = path.join(__dirname, '..', '..');
// Generous: a sanitizer build of the addon is many times slower.
const TIMEOUT_MS = 60000;

// How many threads of this process carry the hook thread's name.
function hookThreads() {
  let count = 0;
  for (const task of fs.readdirSync('/proc/self/task')) {
    try {
      if (fs.readFileSync(`/proc/self/task/${task}/comm`, 'utf8').trim() === 'keywatch-hook') count++;
    } catch { /* the thread ended meanwhile */ }
  }
  return count;
}

async function until(condition, what) {
  const deadline = Date.now() + TIMEOUT_MS;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`timed out: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

// Every firing, as "<environment>:<hotkey name>", in arrival order.
const fired = [];

// A Worker that loads the addon as `kw` and runs the code it is sent.
// hotkey(key, modifiers, name, eventType) registers a hotkey whose firing
// is reported to the main thread as "<worker name>:<name>".
const WORKER_SOURCE = `
  const { parentPort, workerData } = require('worker_threads');
  const kw = require(workerData.packageDir);
  const hotkey = (key, modifiers, name, eventType = 'registerKeydown') =>
    kw.registerCallback({ key, modifiers, eventType,
      callback: () => parentPort.postMessage({ fired: workerData.name + ':' + name }) });
  parentPort.on('message', (code) => {
    let result;
    try { result = { value: eval(code) }; } catch (error) { result = { error: String(error) }; }
    parentPort.postMessage(result);
  });
  parentPort.postMessage({ value: 'loaded' });
`;

class ScriptWorker {
  constructor(name) {
    this.name = name;
    this.worker = new Worker(WORKER_SOURCE, { eval: true, workerData: { packageDir, name } });
    this.replies = [];
    this.waiting = [];
    this.worker.on('message', (message) => {
      if (message.fired) { fired.push(message.fired); return; }
      const waiter = this.waiting.shift();
      if (waiter) waiter(message); else this.replies.push(message);
    });
    this.exited = new Promise((resolve) => this.worker.once('exit', resolve));
    this.loaded = this.reply('addon load');
  }

  reply(what) {
    const next = this.replies.length ? Promise.resolve(this.replies.shift())
      : new Promise((resolve) => this.waiting.push(resolve));
    return withTimeout(next, TIMEOUT_MS, `${this.name}: ${what}`).then((message) => {
      if (message.error) throw new Error(`${this.name}: ${message.error}`);
      return message.value;
    });
  }

  // Runs `code` in the worker; resolves with its value.
  async run(code) {
    await this.loaded;
    this.worker.postMessage(code);
    return this.reply(code);
  }

  async terminate() {
    await this.worker.terminate();
    await this.exited;
  }
}

// Key-up barrier keys, one per environment: the hook sees events in order,
// and each environment's calls arrive in order, so once every environment's
// barrier has fired, every earlier firing has been delivered. (Only one
// key-up hotkey fires per key, hence one key each.)
const BARRIER_KEYS = [['F12', X.F12], ['F11', X.F11], ['F10', X.F10]];

// Presses the barrier keys of `environments` ('main' or ScriptWorkers,
// at most three) and returns the firings so far, barriers left out.
async function settle(kw, keys, environments) {
  const names = environments.map((env) => (env === 'main' ? 'main' : env.name));
  const counts = names.map((name) => fired.filter((f) => f === `${name}:barrier`).length);
  for (const [i, env] of environments.entries()) {
    const [keyName, keyCode] = BARRIER_KEYS[i];
    if (env === 'main') {
      kw.unregisterCallback({ key: keyName });
      kw.registerCallback({ key: keyName, modifiers: {}, eventType: 'registerKeyup',
        callback: () => fired.push('main:barrier') });
    } else {
      await env.run(`kw.unregisterCallback({ key: '${keyName}' }); hotkey('${keyName}', {}, 'barrier', 'registerKeyup')`);
    }
    await keys.press(keyCode);
  }
  await until(() => names.every((name, i) =>
    fired.filter((f) => f === `${name}:barrier`).length > counts[i]), 'barriers');
  return fired.filter((f) => !f.endsWith(':barrier'));
}

module.exports = { X, KeyInjector, packageDir, hookThreads, until, fired, ScriptWorker, settle };
