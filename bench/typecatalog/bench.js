'use strict';
// typecatalog benchmark, script side: the addon's functions over the
// machine's fonts, the conversion of a listing into script objects alone,
// fc-list as a process, and the npm packages font-list and get-system-fonts
// listing the same machine. Prints one JSON object of figures (milliseconds
// per call) on standard output.
//
// Usage: node bench.js [ROUNDS] [--without-peers]
//   --without-peers  leaves out font-list and get-system-fonts
const { execFileSync } = require('node:child_process');
const path = require('node:path');

const ROOT = path.join(__dirname, '..', '..');
const BUILD_DIR = process.env.VANTORA_BUILD_DIR || path.join(ROOT, 'build');
const catalog = require(path.join(ROOT, 'addons', 'typecatalog'));
// Converts a listing it keeps, the way the addon converts its own.
const conversion = require(path.join(BUILD_DIR, 'bench', 'typecatalog', 'typecatalog-bench-conversion.node'));

const args = process.argv.slice(2);
const withPeers = !args.includes('--without-peers');
const rounds = Number(args.find((arg) => !arg.startsWith('--')) || 7);

const fs = require('node:fs');

const now = () => Number(process.hrtime.bigint()) / 1e6;
// CPU time of the script thread alone, in ms (Linux): steadier than wall time
// on a busy machine, and free of the runtime's background threads.
const schedstat = `/proc/self/task/${process.pid}/schedstat`;
const threadCpu = () => Number(fs.readFileSync(schedstat, 'utf8').split(' ')[0]) / 1e6;

// Median over rounds of the mean wall and script-thread CPU time per call,
// each round running at least minMs worth of calls.
async function measure(fn, { minMs = 150, async = false } = {}) {
  const wall = [];
  const cpu = [];
  for (let r = 0; r < rounds; r++) {
    let calls = 0;
    const start = now();
    const startCpu = threadCpu();
    do {
      if (async) await fn(); else fn();
      calls += 1;
    } while (now() - start < minMs);
    wall.push((now() - start) / calls);
    cpu.push((threadCpu() - startCpu) / calls);
  }
  const median = (list) => list.sort((a, b) => a - b)[Math.floor(list.length / 2)];
  return { median: median(wall), cpu: median(cpu) };
}

const requests = [
  { family: 'DejaVu Sans' },
  { family: 'Noto Sans', weight: 700 },
  { italic: true },
  { monospace: true },
  { family: 'Liberation Serif', weight: 400, italic: true },
];
const texts = {
  latin: 'Hello, world',
  cjk: '\u4f60\u597d\uff0c\u4e16\u754c',
  emoji: '\u{1F600}\u{1F389}',
};

async function main() {
  const figures = {};
  const firstStart = now();
  const fonts = catalog.getAvailableFontsSync();
  figures.firstListingMs = now() - firstStart;  // includes loading the configuration
  figures.faces = fonts.length;

  figures.getAvailableFontsSync = await measure(() => catalog.getAvailableFontsSync());
  figures.conversionFaces = conversion.keepListing();
  figures.conversion = await measure(() => conversion.convertKept());
  // V8 making the same objects (and their texts) by itself: the reference the
  // conversion is held to.
  const listingText = JSON.stringify(fonts);
  figures.jsonParse = await measure(() => JSON.parse(listingText));
  figures.getAvailableFonts = await measure(
    () => new Promise((resolve) => catalog.getAvailableFonts(resolve)), { async: true });
  figures.findFontsSync = await measure(() => { for (const r of requests) catalog.findFontsSync(r); });
  figures.findFontsSync.requests = requests.length;
  figures.findFontSync = await measure(() => catalog.findFontSync({ family: 'Liberation Sans', weight: 700 }));
  for (const [name, text] of Object.entries(texts)) {
    figures[`substituteFontSync.${name}`] = await measure(() => catalog.substituteFontSync('DejaVuSans', text));
  }
  figures.fcListProcess = await measure(
    () => execFileSync('fc-list', ['--format', '%{file}\\t%{postscriptname}\\n'], { maxBuffer: 1 << 26 }));
  if (withPeers) {
    const fontList = require(path.join(__dirname, '..', 'node_modules', 'font-list'));
    const getSystemFontsModule = require(path.join(__dirname, '..', 'node_modules', 'get-system-fonts'));
    const getSystemFonts = getSystemFontsModule.default || getSystemFontsModule;
    figures['font-list'] = await measure(() => fontList.getFonts(), { async: true });
    figures['get-system-fonts'] = await measure(() => getSystemFonts(), { async: true });
  }
  process.stdout.write(`${JSON.stringify(figures)}\n`);
}

main().catch((error) => { console.error(error); process.exit(1); });
