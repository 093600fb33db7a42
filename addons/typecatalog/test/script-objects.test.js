'use strict';
// The answers as script objects, where the fixture set is too small or too
// plain to show a fault: listings of hundreds of faces, names and paths
// beyond ASCII (and a path that is not UTF-8 at all), and a script
// environment whose Object.prototype carries setters.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { fontsDir, writeFixtureConfig } = require('./fixture-fonts');

// The faces reach the catalog through private fontconfig configurations;
// CoreText lists the Mac's installed fonts instead (see system-fonts.test.js).
if (process.platform !== 'linux') {
  test('answers as script objects', { skip: 'the fixture faces are given through fontconfig, not CoreText' }, () => {});
  return;
}

const addonDir = path.join(__dirname, '..');
const FIXTURE_FACES = 9;
const regular = fs.readFileSync(path.join(fontsDir, 'VantoraTestSans-Regular.ttf'));

// A folder of copies of the regular fixture face: `copies` plainly named ones,
// spread over `families` families, and one for each [file name, family or
// null, PostScript name or null] of `renamed`. Families and PostScript names
// are set at scan time. Returns the configuration and the faces expected from
// the folder, by path.
function copiesFolder(copies, families, renamed) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'typecatalog-copies-'));
  process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
  const expected = new Map();
  const face = (file, family, postscriptName) => ({
    path: path.join(dir, file), postscriptName, family, style: 'Regular',
    weight: 400, width: 5, italic: false, oblique: false, monospace: false,
  });
  const plain = Array.from({ length: copies }, (_, i) =>
    [`copy-${String(i).padStart(4, '0')}.ttf`, `Vantora Copy Family ${i % families}`, null]);
  let rules = '';
  for (const [name, family, postscriptName] of [...plain, ...renamed]) {
    const bytes = Buffer.isBuffer(name) ? name : Buffer.from(name);
    fs.writeFileSync(Buffer.concat([Buffer.from(`${dir}/`), bytes]), regular);
    // What a script sees of the file name: the UTF-8 decoding of its bytes.
    const file = bytes.toString('utf8');
    expected.set(path.join(dir, file),
                 face(file, family || 'Vantora Test Sans', postscriptName || 'VantoraTestSans-Regular'));
    const edit = (object, value) => (value
      ? `<edit name="${object}" mode="assign_replace"><string>${value}</string></edit>` : '');
    if (family || postscriptName) {
      rules += `<match target="scan"><test name="file"><string>${path.join(dir, file)}</string></test>
        ${edit('family', family)}${edit('postscriptname', postscriptName)}</match>\n`;
    }
  }
  return { config: writeFixtureConfig(`<dir>${dir}</dir>\n${rules}`), dir, expected };
}

function runScript(script, config) {
  return execFileSync(process.execPath, ['-e', script], {
    encoding: 'utf8', timeout: 60000, env: { ...process.env, FONTCONFIG_FILE: config } });
}

test('listings of hundreds of faces keep every text of every face', () => {
  // 400 copies make well over a thousand texts, handed over in several
  // batches, with 97 families shared by several faces each; the renamed ones
  // take the UTF-8 path, the rest the ASCII one.
  const { config, dir, expected } = copiesFolder(400, 97, [
    ['Vantöra-Regular.ttf', 'Vantöra Sans Ünïcode', 'Vantöra-Ünï'],
    ['字体-Regular.ttf', '测试字体', null],
    ['emoji-\u{1F600}.ttf', null, 'Vantora-\u{1F600}'],
    [Buffer.from([0x62, 0x61, 0x64, 0x2d, 0xff, 0x2e, 0x74, 0x74, 0x66]), null, null],
  ]);
  const output = runScript(`
    const catalog = require(${JSON.stringify(addonDir)});
    const inDir = (fonts) => fonts.filter((font) => font.path.startsWith(${JSON.stringify(`${dir}/`)}));
    const sync = catalog.getAvailableFontsSync();
    const found = catalog.findFontsSync({ family: 'Vantöra Sans Ünïcode' });
    catalog.getAvailableFonts((fonts) => console.log(JSON.stringify({
      total: sync.length, sync: inDir(sync), async: inDir(fonts), found })));`, config);
  const { total, sync, async, found } = JSON.parse(output);
  assert.strictEqual(total, FIXTURE_FACES + expected.size);
  const byPath = (fonts) => [...fonts].sort((a, b) => (a.path < b.path ? -1 : 1));
  const wanted = byPath(expected.values());
  assert.deepStrictEqual(byPath(sync), wanted);
  assert.deepStrictEqual(byPath(async), wanted);
  assert.deepStrictEqual(found, [expected.get(path.join(dir, 'Vantöra-Regular.ttf'))]);
});

test('answers are plain objects of their own even when Object.prototype has setters', () => {
  const output = runScript(`
    const catalog = require(${JSON.stringify(addonDir)});
    const ran = [];
    for (const key of ['path', 'family', 'weight', 'monospace']) {
      Object.defineProperty(Object.prototype, key, { set() { ran.push(key); }, configurable: true });
    }
    const listing = catalog.getAvailableFontsSync();
    const found = catalog.findFontSync({ family: 'Vantora Test Mono' });
    const own = (font) => Object.getOwnPropertyNames(font).join();
    console.log(JSON.stringify({ ran, faces: listing.length, keys: [...new Set(listing.map(own))],
                                 found: [found.family, found.monospace, own(found)] }));`,
  writeFixtureConfig());
  const keys = 'path,postscriptName,family,style,weight,width,italic,oblique,monospace';
  assert.deepStrictEqual(JSON.parse(output), {
    ran: [], faces: FIXTURE_FACES, keys: [keys], found: ['Vantora Test Mono', true, keys] });
});
