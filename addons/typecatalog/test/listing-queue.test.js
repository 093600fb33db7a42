'use strict';
// getAvailableFonts under load: bursts of waiting listings, environments that
// end with listings waiting, and exceptions thrown by the callbacks. Each
// scenario runs in a Node process of its own over the fixture fonts.
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { writeFixtureConfig } = require('./fixture-fonts');

// The faces reach the catalog through private fontconfig configurations;
// CoreText lists the Mac's installed fonts instead (see system-fonts.test.js).
if (process.platform !== 'linux') {
  test('listings under load', { skip: 'the scenarios run over the fixture faces, given through fontconfig, and read /proc' }, () => {});
  return;
}

const addonDir = path.join(__dirname, '..');
const fixtureConfig = writeFixtureConfig();
const FIXTURE_FACES = 9;
const underAddressSanitizer = /libasan/.test(process.env.LD_PRELOAD || '');

function runScript(script, { flags = [] } = {}) {
  return spawnSync(process.execPath, [...flags, '-e', script], {
    encoding: 'utf8',
    timeout: 240000,
    env: { ...process.env, FONTCONFIG_FILE: fixtureConfig },
  });
}

// The last line of the child's output as JSON, after checking that it ended
// by itself with status 0.
function resultOf(child) {
  assert.strictEqual(child.signal, null, `ended by ${child.signal}:\n${child.stderr}`);
  assert.strictEqual(child.status, 0, child.stderr);
  return JSON.parse(child.stdout.trim().split('\n').at(-1));
}

test('a burst of 100 000 listings: each callback once, in call order, with flat memory', () => {
  // Before, every waiting listing kept a thread's stack mapped until its
  // delivery: at about 32 000 waiting calls the mappings ran out. Memory
  // settles over the first bursts (RSS then moves by a few MB either way);
  // the last one must need no more than the ones before it. RSS means nothing
  // under AddressSanitizer, so one burst is enough there.
  const bursts = underAddressSanitizer ? 1 : 3;
  const child = runScript(`
    const fs = require('node:fs');
    const catalog = require(${JSON.stringify(addonDir)});
    const mappings = () => fs.readFileSync('/proc/self/maps', 'utf8').split('\\n').length;
    const settle = () => new Promise((resolve) => setTimeout(resolve, 50));
    const figures = { faults: [], delivered: [], rss: [], heap: [] };
    function burst(count) {
      let next = 0;
      return new Promise((resolve) => {
        for (let i = 0; i < count; i++) {
          catalog.getAvailableFonts((fonts) => {
            if (i !== next) figures.faults.push('callback ' + i + ' ran when ' + next + ' was due');
            if (fonts.length !== ${FIXTURE_FACES}) figures.faults.push('callback ' + i + ': ' + fonts.length + ' faces');
            next += 1;
            if (next === count) resolve();
          });
        }
        figures.mostMappings = Math.max(figures.mostMappings, mappings());
      }).then(settle).then(() => next);
    }
    (async () => {
      await new Promise((resolve) => catalog.getAvailableFonts(resolve));
      global.gc();
      figures.mostMappings = figures.mappingsBefore = mappings();
      for (let i = 0; i < ${bursts}; i++) {
        figures.delivered.push(await burst(100000));
        global.gc();
        figures.rss.push(process.memoryUsage.rss());
        figures.heap.push(process.memoryUsage().heapUsed);
        figures.mostMappings = Math.max(figures.mostMappings, mappings());
      }
      console.log(JSON.stringify(figures));
    })();`, { flags: ['--expose-gc'] });
  const figures = resultOf(child);
  assert.deepStrictEqual(figures.faults, []);
  assert.deepStrictEqual(figures.delivered, Array(bursts).fill(100000));
  // The heap's own mappings come and go by the hundred; one per waiting call
  // would be 100 000.
  assert.ok(figures.mostMappings - figures.mappingsBefore < 1000,
            `${figures.mappingsBefore} mappings before the bursts, up to ${figures.mostMappings} with them`);
  if (bursts > 1) {
    const MB = 1024 * 1024;
    const growth = figures.rss.at(-1) - Math.max(...figures.rss.slice(0, -1));
    assert.ok(growth < 8 * MB, `RSS after each burst: ${figures.rss}`);
    const heapGrowth = figures.heap.at(-1) - figures.heap[0];
    assert.ok(heapGrowth < MB, `script heap in use after each burst: ${figures.heap}`);
  }
});

test('an environment that ends with many listings waiting ends alone', () => {
  // The Worker queues a burst and ends after the first deliveries, in each of
  // the ways an environment ends; the main thread's listings go on.
  const endings = [
    ['terminated by its parent', `parentPort.postMessage('delivering');`],
    ['process.exit() from a callback', `process.exit(7);`],
    ['an uncaught exception from a callback', `throw new Error('ends the Worker');`],
  ];
  for (const [how, ending] of endings) {
    const worker = `
      const { parentPort } = require('node:worker_threads');
      const catalog = require(${JSON.stringify(addonDir)});
      let delivered = 0;
      for (let i = 0; i < 20000; i++) {
        catalog.getAvailableFonts(() => { if (++delivered === 100) { ${ending} } });
      }`;
    const child = runScript(`
      const { Worker } = require('node:worker_threads');
      const catalog = require(${JSON.stringify(addonDir)});
      let mainDelivered = 0;
      const ends = [];
      function round() {
        const worker = new Worker(${JSON.stringify(worker)}, { eval: true });
        worker.on('message', () => setTimeout(() => worker.terminate(), Math.random() * 5));
        worker.on('error', () => {});
        worker.on('exit', (code) => {
          ends.push(code);
          for (let i = 0; i < 10; i++) catalog.getAvailableFonts(() => { mainDelivered += 1; });
          if (ends.length < 4) round();
        });
      }
      round();
      process.on('exit', () => console.log(JSON.stringify({ ends: ends.length, mainDelivered })));`);
    assert.deepStrictEqual(resultOf(child), { ends: 4, mainDelivered: 40 }, how);
  }
});

test('an exception thrown by a callback reaches uncaughtException without a runtime flag', () => {
  const cases = [
    {
      what: 'a listener on the main thread sees it, and the listings go on',
      script: `
        const catalog = require(${JSON.stringify(addonDir)});
        process.on('uncaughtException', (error) => console.log('uncaught: ' + error.message));
        catalog.getAvailableFonts(() => { throw new Error('from the callback'); });
        catalog.getAvailableFonts((fonts) => {
          console.log('next callback: ' + fonts.length);
          setImmediate(() => catalog.getAvailableFonts((later) => console.log('later call: ' + later.length)));
        });`,
      status: 0,
      stdout: ['uncaught: from the callback', `next callback: ${FIXTURE_FACES}`,
               `later call: ${FIXTURE_FACES}`],
    },
    {
      what: 'without a listener it ends the process like any uncaught exception',
      script: `
        const catalog = require(${JSON.stringify(addonDir)});
        catalog.getAvailableFonts(() => { throw new Error('from the callback'); });
        catalog.getAvailableFonts(() => console.log('next callback ran'));`,
      status: 1,
      stdout: [''],
      stderr: /Error: from the callback/,
    },
    {
      what: "in a Worker it becomes the Worker's error",
      script: `
        const { Worker } = require('node:worker_threads');
        const worker = new Worker(${JSON.stringify(`
          const catalog = require(${JSON.stringify(addonDir)});
          catalog.getAvailableFonts(() => { throw new Error('from the callback'); });`)}, { eval: true });
        worker.on('error', (error) => console.log('worker error: ' + error.message));
        worker.on('exit', (code) => console.log('worker exit: ' + code));`,
      status: 0,
      stdout: ['worker error: from the callback', 'worker exit: 1'],
    },
  ];
  for (const { what, script, status, stdout, stderr } of cases) {
    const child = runScript(script);
    assert.strictEqual(child.signal, null, `${what}: ended by ${child.signal}`);
    assert.strictEqual(child.status, status, `${what}:\n${child.stderr}`);
    assert.deepStrictEqual(child.stdout.trim().split('\n'), stdout, what);
    if (stderr) assert.match(child.stderr, stderr, what);
    assert.doesNotMatch(child.stderr, /DEP0168/, what);
  }
});
