'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const buildDir = process.env.VANTORA_BUILD_DIR || path.join(__dirname, '..', '..', '..', 'build');
const binary = path.join(buildDir, 'addons', 'faultguard', 'faultguard.node');

test('loading the module yields an object without own properties', () => {
  const faultguard = require('..');
  assert.strictEqual(typeof faultguard, 'object');
  assert.deepStrictEqual(Reflect.ownKeys(faultguard), []);
});

test('a second load through process.dlopen also adds nothing', () => {
  const module = { exports: {} };
  process.dlopen(module, binary);
  assert.deepStrictEqual(Reflect.ownKeys(module.exports), []);
});

test('a Worker terminated while it loads the addon ends alone', () => {
  // Each Worker loads the module over and over, so that the termination
  // lands in the module's initialisation.
  const script = `
    const { Worker } = require('node:worker_threads');
    let ended = 0;
    function next() {
      const worker = new Worker(\`
        require('node:worker_threads').parentPort.postMessage('loading');
        for (;;) process.dlopen({ exports: {} }, \${JSON.stringify(process.argv[1])});\`, { eval: true });
      worker.once('message', () => setTimeout(() => worker.terminate(), 2 + Math.random() * 10));
      worker.on('exit', () => { if (++ended < 10) next(); else console.log('ended', ended); });
    }
    next();`;
  const child = spawnSync(process.execPath, ['-e', script, binary], { encoding: 'utf8', timeout: 60000 });
  assert.strictEqual(child.signal, null, `ended by ${child.signal}:\n${child.stderr}`);
  assert.strictEqual(child.status, 0, child.stderr);
  assert.strictEqual(child.stdout.trim(), 'ended 10');
});
