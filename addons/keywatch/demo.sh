#!/bin/bash
# keywatch demo: a Ctrl+A hotkey on a private virtual display (Xvfb), fired
# by key presses injected through XTest.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
export VANTORA_BUILD_DIR=${VANTORA_BUILD_DIR:-$(cd "$HERE/../.." && pwd)/build}

exec node - "$HERE" <<'SCRIPT'
const path = require('path');
const here = process.argv[2];
const { X, startVirtualDisplay, KeyInjector } = require(path.join(here, 'test', 'support', 'virtual-display'));

(async () => {
  const server = await startVirtualDisplay();
  process.env.DISPLAY = server.display; // libuiohook connects to it when loaded
  const keywatch = require(here);
  console.log(`virtual display ${server.display}; starting the hook`);
  keywatch.startHook();

  let fired;
  const firedOnce = new Promise((resolve) => { fired = resolve; });
  keywatch.registerCallback({
    key: 'KeyA', modifiers: { ctrl: true }, eventType: 'registerKeydown',
    callback: () => { console.log('  -> Ctrl+A hotkey fired'); fired(); },
  });
  console.log('registered Ctrl+A; pressing A alone, then Control+A');
  console.log('registerCallback with an unknown key prints:');
  keywatch.registerCallback({ key: 'KeyAA', modifiers: {}, eventType: 'registerKeydown', callback: () => {} });

  const keys = new KeyInjector(server.display);
  await keys.press(X.A);
  await keys.press(X.ControlL, X.A);
  await firedOnce;

  keywatch.unregisterAllCallbacks();
  keywatch.stopHook();
  await keys.close();
  console.log('hook stopped');
})().catch((error) => { console.error(error); process.exit(1); });
SCRIPT
