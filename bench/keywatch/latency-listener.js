'use strict';
// One listener of the latency benchmark, run in a process of its own on the
// display named by DISPLAY: "keywatch" (our addon, a KeyA key-down hotkey)
// or "uiohook-napi" (the npm package, a key-down listener on A). Prints
// "ready" once listening, then "hit <ns>" with the monotonic clock for every
// A key-down that reaches script. Ends when its standard input closes.
const path = require('path');

const which = process.argv[2];
const hit = () => process.stdout.write(`hit ${process.hrtime.bigint()}\n`);
let stop;

if (which === 'keywatch') {
  const keywatch = require(path.join(__dirname, '..', '..', 'addons', 'keywatch'));
  keywatch.startHook();
  keywatch.registerCallback({ key: 'KeyA', modifiers: {}, eventType: 'registerKeydown', callback: hit });
  stop = () => { keywatch.unregisterAllCallbacks(); keywatch.stopHook(); };
} else if (which === 'uiohook-napi') {
  const { uIOhook, UiohookKey } = require(path.join(__dirname, '..', 'node_modules', 'uiohook-napi'));
  uIOhook.on('keydown', (event) => { if (event.keycode === UiohookKey.A) hit(); });
  uIOhook.start();
  stop = () => uIOhook.stop();
} else {
  console.error(`unknown listener: ${which}`);
  process.exit(2);
}

process.stdin.on('end', () => { stop(); process.exit(0); });
process.stdin.resume();
process.stdout.write('ready\n');
