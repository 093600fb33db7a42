'use strict';
// The addon in several script environments at once: Workers that list fonts
// side by side, end while their listings run, or end while loading the addon.
// Each scenario runs in a process of its own, which must end normally.
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { writeFixtureConfig } = require('./fixture-fonts');

const addonDir = path.join(__dirname, '..');
const buildDir = process.env.VANTORA_BUILD_DIR || path.join(__dirname, '..', '..', '..', 'build');
const binary = path.join(buildDir, 'addons', 'typecatalog', 'typecatalog.node');
const fixtureConfig = writeFixtureConfig();

// Runs the script in a new Node process over the fixture fonts; returns what
// it printed, after checking that it ended by itself with status 0.
function runScript(script) {
  const child = spawnSync(process.execPath, ['-e', script], {
    encoding: 'utf8',
    timeout: 120000,
    env: { ...process.env, FONTCONFIG_FILE: fixtureConfig },
  });
  assert.strictEqual(child.signal, null, `ended by ${child.signal}:\n${child.stderr}`);
  assert.strictEqual(child.status, 0, child.stderr);
  return child.stdout.trim().split('\n');
}

// The body of a Worker that starts `rounds` listings (with a synchronous call
// now and then) and reports when every callback has had the full listing.
const listingWorker = (rounds) => `
  const { parentPort } = require('node:worker_threads');
  const catalog = require(${JSON.stringify(addonDir)});
  const expected = JSON.stringify(catalog.getAvailableFontsSync());
  let delivered = 0;
  for (let i = 0; i < ${rounds}; i++) {
    catalog.getAvailableFonts((fonts) => {
      if (JSON.stringify(fonts) !== expected) throw new Error('a different listing');
      if (++delivered === ${rounds}) parentPort.postMessage('delivered ' + delivered);
    });
    if (i % 16 === 0) catalog.findFontsSync({ weight: 700 });
  }
  parentPort.postMessage('started');`;

// A Worker that lists and finds without end, its callbacks and a request
// getter taking a while, so that a termination often lands inside script
// code the addon called.
const endlessWorker = `
  const { parentPort } = require('node:worker_threads');
  const catalog = require(${JSON.stringify(addonDir)});
  const busy = () => { const end = Date.now() + 1; while (Date.now() < end); };
  parentPort.postMessage('started');
  (function loop() {
    for (let i = 0; i < 20; i++) catalog.getAvailableFonts(busy);
    catalog.findFontsSync({ get family() { busy(); return 'Vantora Test Sans'; } });
    setImmediate(loop);
  })();`;

test('Workers list side by side; those terminated mid-listing leave the others whole', () => {
  const output = runScript(`
    const { Worker } = require('node:worker_threads');
    const catalog = require(${JSON.stringify(addonDir)});
    const results = [];
    for (let i = 0; i < 3; i++) {
      const worker = new Worker(${JSON.stringify(listingWorker(600))}, { eval: true });
      worker.on('message', (message) => {
        if (message.startsWith('delivered')) results[i] = message;
      });
      worker.on('error', (error) => { results[i] = 'error ' + error.message; });
    }
    let terminated = 0;
    (function terminateOne() {
      const worker = new Worker(${JSON.stringify(endlessWorker)}, { eval: true });
      worker.once('message', () => setTimeout(() => worker.terminate(), Math.random() * 20));
      worker.on('exit', () => { if (++terminated < 12) terminateOne(); });
    })();
    let mainDelivered = 0;
    for (let i = 0; i < 200; i++) catalog.getAvailableFonts(() => { mainDelivered += 1; });
    process.on('exit', () => console.log(JSON.stringify({ results, terminated, mainDelivered })));`);
  assert.deepStrictEqual(JSON.parse(output.at(-1)), {
    results: ['delivered 600', 'delivered 600', 'delivered 600'],
    terminated: 12,
    mainDelivered: 200,
  });
});

test('process.exit() in a Worker while its listings run ends that Worker only', () => {
  const output = runScript(`
    const { Worker } = require('node:worker_threads');
    const catalog = require(${JSON.stringify(addonDir)});
    const codes = [];
    function next() {
      if (codes.length === 8) {
        catalog.getAvailableFonts((fonts) => console.log(codes.join(' '), fonts.length > 0));
        return;
      }
      const worker = new Worker(${JSON.stringify(`${listingWorker(300)}
        ${'setImmediate'}(() => process.exit(7));`)}, { eval: true });
      worker.on('exit', (code) => { codes.push(code); next(); });
    }
    next();`);
  assert.deepStrictEqual(output, ['7 7 7 7 7 7 7 7 true']);
});

test('a Worker terminated while it loads the addon ends alone', () => {
  // Each Worker loads the module over and over, so that the termination
  // lands in the module's initialisation.
  const output = runScript(`
    const { Worker } = require('node:worker_threads');
    let ended = 0;
    function next() {
      const worker = new Worker(${JSON.stringify(`
        require('node:worker_threads').parentPort.postMessage('loading');
        for (;;) process.dlopen({ exports: {} }, ${JSON.stringify(binary)});`)}, { eval: true });
      worker.once('message', () => setTimeout(() => worker.terminate(), 2 + Math.random() * 10));
      worker.on('exit', () => { if (++ended < 10) next(); else console.log('ended', ended); });
    }
    next();`);
  assert.deepStrictEqual(output, ['ended 10']);
});

// A Worker terminated while the addon reads its arguments: a getter or a
// toString that never returns, so that the termination lands inside the
// addon's read. The Worker ends alone; the process lives on and ends by
// itself. One Worker after another in one process; the call being run goes
// to standard error, which a failure shows.
const NEVER = '{ for (;;); }';
const argumentReads = [
  ...['findFonts', 'findFontsSync', 'findFont', 'findFontSync'].flatMap((name) => [
    `${name}({ get family() ${NEVER} })`,
    `${name}({ family: 'Vantora Test Sans', get weight() ${NEVER} })`,
    `${name}({ style: { toString() ${NEVER} } })`,
  ]),
  ...['substituteFont', 'substituteFontSync'].flatMap((name) => [
    `${name}({ toString() ${NEVER} }, 'a')`,
    `${name}('VantoraTestSans-Regular', { toString() ${NEVER} })`,
  ]),
];

test('a Worker terminated inside an argument read of a find or substitute call ends alone', () => {
  const output = runScript(`
    const { Worker } = require('node:worker_threads');
    const calls = ${JSON.stringify(argumentReads)};
    (async () => {
      for (const call of calls) {
        console.error('terminating a Worker inside ' + call);
        const worker = new Worker(
          'const catalog = require(' + ${JSON.stringify(JSON.stringify(addonDir))} + ');'
          + 'require("node:worker_threads").parentPort.postMessage("calling"); catalog.' + call, { eval: true });
        const exited = new Promise((resolve) => worker.once('exit', resolve));
        worker.once('message', () => setTimeout(() => worker.terminate(), 100));
        await exited;
      }
      console.log('ended', calls.length);
    })();`);
  assert.deepStrictEqual(output, [`ended ${argumentReads.length}`]);
});
