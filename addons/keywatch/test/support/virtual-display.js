'use strict';
// A private X server (Xvfb) for the end-to-end tests, and key injection into
// it through the xtest-keys helper.
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const readline = require('readline');

const buildDir = process.env.VANTORA_BUILD_DIR || path.join(__dirname, '..', '..', '..', '..', 'build');
const xtestKeysPath = path.join(buildDir, 'addons', 'keywatch', 'xtest-keys');

// X key codes of the evdev keyboard map that Xvfb uses.
const X = Object.freeze({
  A: 38, B: 56, C: 54, F10: 76, F11: 95, F12: 96,
  ControlL: 37, ControlR: 105, ShiftL: 50, AltL: 64, SuperL: 133,
});

function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms: ${what}`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// Starts Xvfb on a display number it picks itself (free by construction).
// Short auto-repeat settings let a test produce held-key repeats quickly.
//
// The server runs under a small shell that stops it when told to, or once
// this process has gone: a process that has loaded libuiohook keeps a
// connection to the display until its very end (its library destructor
// closes it), and the server should outlive it unless a test means to take
// the display away.
const KEEPER_SCRIPT = `
Xvfb "$@" & server=$!
trap 'kill $server 2>/dev/null; wait $server; exit 0' TERM
while kill -0 $PPID 2>/dev/null; do sleep 0.2 & wait $!; done
kill $server 2>/dev/null; wait $server
`;

async function startVirtualDisplay({ repeatDelayMs = 100, repeatIntervalMs = 25 } = {}) {
  const args = [
    '-displayfd', '3', '-nolisten', 'tcp', '-screen', '0', '640x480x24',
    '-ardelay', String(repeatDelayMs), '-arinterval', String(repeatIntervalMs),
  ];
  const keeper = spawn('/bin/sh', ['-c', KEEPER_SCRIPT, 'sh', ...args],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const exited = new Promise((resolve) => keeper.once('exit', resolve));
  const ready = new Promise((resolve, reject) => {
    let text = '';
    keeper.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    keeper.once('error', reject);
    keeper.stdio[3].once('end', () => reject(new Error('Xvfb ended before it was ready (is xvfb installed?)')));
  });
  const display = await withTimeout(ready, 30000, 'Xvfb start-up');
  keeper.stdio[3].destroy();
  keeper.unref();
  return {
    display,
    // Stops the server now (the tests of a display going away).
    async stop() {
      keeper.kill('SIGTERM');
      await withTimeout(exited, 10000, 'Xvfb shut-down');
    },
    // Kills the server with SIGKILL before it returns (its clients'
    // connections break wherever they are); the promise it returns settles
    // once the keeper has ended too.
    kill() {
      const children = fs.readFileSync(`/proc/${keeper.pid}/task/${keeper.pid}/children`, 'utf8');
      const server = children.split(/\s+/).filter(Boolean).map(Number).find((pid) => {
        try { return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim() === 'Xvfb'; } catch { return false; }
      });
      if (server === undefined) throw new Error('Xvfb is not running');
      process.kill(server, 'SIGKILL');
      keeper.kill('SIGTERM');
      return withTimeout(exited, 10000, 'Xvfb kill');
    },
  };
}

// The lines of `stream`, handed out in order: next(what) resolves with the
// next line, waiting at most 10 s for it (`what` names it in the timeout).
function lineReader(stream) {
  const lines = [];
  const waiting = [];
  readline.createInterface({ input: stream }).on('line', (line) => {
    const waiter = waiting.shift();
    if (waiter) waiter(line); else lines.push(line);
  });
  return (what) => (lines.length ? Promise.resolve(lines.shift())
    : withTimeout(new Promise((resolve) => waiting.push(resolve)), 10000, what));
}

// Sends key events through XTest, one command at a time; each answer comes
// once the event has reached the server.
class KeyInjector {
  constructor(display) {
    this.child = spawn(xtestKeysPath, [], {
      env: { ...process.env, DISPLAY: display },
      stdio: ['pipe', 'pipe', 'inherit'],
    });
    this.exited = new Promise((resolve) => this.child.once('exit', resolve));
    this.nextAnswer = lineReader(this.child.stdout);
  }

  // Returns the monotonic time (ns, as a BigInt) taken just before sending.
  async send(command) {
    this.child.stdin.write(`${command}\n`);
    const line = await this.nextAnswer(command);
    if (!line.startsWith('ok ')) throw new Error(`xtest-keys: ${line}`);
    return BigInt(line.slice(3));
  }

  down(keycode) { return this.send(`down ${keycode}`); }
  up(keycode) { return this.send(`up ${keycode}`); }

  async press(...keycodes) {
    for (const code of keycodes) await this.down(code);
    for (const code of [...keycodes].reverse()) await this.up(code);
  }

  async close() {
    this.child.stdin.end();
    await withTimeout(this.exited, 10000, 'xtest-keys exit');
  }
}

module.exports = { X, startVirtualDisplay, KeyInjector, withTimeout, lineReader, xtestKeysPath };
