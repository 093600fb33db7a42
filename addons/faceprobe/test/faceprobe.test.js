'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const addonDir = path.join(__dirname, '..');
const fixtures = path.join(addonDir, 'fixtures');
const fixture = (name) => path.join(fixtures, name);
const { getFontInfo } = require(addonDir);

// Runs getFontInfo on each path in a child process; returns its results and
// the lines it wrote to standard error.
function getFontInfoInChild(paths) {
  const script = `
    const { getFontInfo } = require(${JSON.stringify(addonDir)});
    const paths = JSON.parse(process.argv[1]);
    process.stdout.write(JSON.stringify(paths.map((p) => {
      const info = getFontInfo(p);
      return info === undefined ? 'undefined' : info;
    })));`;
  const child = spawnSync(process.execPath, ['-e', script, JSON.stringify(paths)], {
    env: process.env,
    encoding: 'utf8',
  });
  assert.strictEqual(child.status, 0, child.stderr);
  return { results: JSON.parse(child.stdout), stderrLines: child.stderr.split('\n').slice(0, -1) };
}

test('exports one unnamed function, getFontInfo', () => {
  const faceprobe = require(addonDir);
  assert.deepStrictEqual(Object.keys(faceprobe), ['getFontInfo']);
  assert.strictEqual(typeof getFontInfo, 'function');
  assert.strictEqual(getFontInfo.name, '');
});

test('reads family, subfamily and style flags by the naming rules', () => {
  const info = (family_name, subfamily_name, italic, bold) =>
    ({ family_name, subfamily_name, italic, bold });
  const cases = [
    ['mac-only.ttf', info('Probe Mac', 'Bold Italic', true, true)],
    ['mac-roman.ttf', info('Café Crème', 'Ñormal™', true, false)],
    ['mac-later-wins.ttf', info('Probe Deutsch', 'Standard', false, false)],
    ['mac-no-subfamily.ttf', info('Probe Mac Family', '', false, true)],
    ['mac-nonroman-utf8.ttf', info('プローブ', '標準', false, false)],
    ['mac-sjis-falls-back.ttf', info('Probe Fallback', 'Regular', false, false)],
    ['windows-only.ttf', info('Probe \u{1D54E}', 'Bold', false, true)],
    ['windows-first-language.ttf', info('Probe Deutsch', 'Normal', false, false)],
    ['unicode-only.ttf', info('Probe Unicode', 'Odd\uFFFD!\uFFFD', true, true)],
    ['collection.ttc', info('Probe First', 'Regular', false, false)],
  ];
  for (const [file, expected] of cases) {
    const result = getFontInfo(fixture(file));
    assert.deepStrictEqual(result, expected, file);
    assert.deepStrictEqual(Object.keys(result), ['family_name', 'subfamily_name', 'italic', 'bold'], file);
  }
});

test('a path in UTF-8 with characters outside ASCII opens the file it names', (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'faceprobe-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const file = path.join(dir, 'fönt ✓ 字.ttf');
  fs.copyFileSync(fixture('windows-only.ttf'), file);
  assert.strictEqual(getFontInfo(file).family_name, 'Probe \u{1D54E}');
});

test('a non-string argument raises an Error', () => {
  const cases = [[], [42], [{}], [null], [undefined], [new String(fixture('mac-only.ttf'))],
                 [Buffer.from(fixture('mac-only.ttf'))]];
  for (const args of cases) {
    assert.throws(() => getFontInfo(...args), (err) => {
      assert.strictEqual(err.constructor, Error);
      assert.strictEqual(err.message, 'getFontInfo: Argument 1 - expected string');
      return true;
    }, `arguments: ${args.map(String)}`);
  }
});

test('unreadable files and fonts without a family name give undefined and one stderr line', () => {
  const missing = fixture('missing.ttf');
  const cases = [
    [missing, `faceprobe: Failed to fetch font info ${missing}`],
    [fixture('not-a-font.ttf'), `faceprobe: Failed to fetch font info ${fixture('not-a-font.ttf')}`],
    [fixture('truncated.ttf'), `faceprobe: Failed to fetch font info ${fixture('truncated.ttf')}`],
    [fixtures, `faceprobe: Failed to fetch font info ${fixtures}`],
    ['', 'faceprobe: Failed to fetch font info '],
    // A NUL inside the path must not open the file named by its first part.
    [`${fixture('mac-only.ttf')}\0.txt`, `faceprobe: Failed to fetch font info ${fixture('mac-only.ttf')}`],
    [fixture('no-family.ttf'), `faceprobe: font info for ${fixture('no-family.ttf')} does not have a family name`],
    [fixture('bitmap.bdf'), `faceprobe: font info for ${fixture('bitmap.bdf')} does not have a family name`],
  ];
  const { results, stderrLines } = getFontInfoInChild(cases.map(([p]) => p));
  assert.deepStrictEqual(results, cases.map(() => 'undefined'));
  assert.deepStrictEqual(stderrLines, cases.map(([, line]) => line));
});

test('a font that names itself does so silently', () => {
  const { results, stderrLines } = getFontInfoInChild([fixture('mac-only.ttf'), fixture('windows-only.ttf')]);
  assert.strictEqual(results.length, 2);
  assert.deepStrictEqual(stderrLines, []);
});

const notoFont = ['/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf',
                  '/usr/share/fonts/truetype/noto/NotoSerif-Bold.ttf'].find((f) => fs.existsSync(f));
test('an installed Noto font (Windows names only) gives family and subfamily',
     { skip: notoFont ? false : 'no Noto font installed (fonts-noto-core)' }, () => {
  const info = getFontInfo(notoFont);
  assert.match(info.family_name, /^Noto S/);
  assert.match(info.subfamily_name, /^(Regular|Bold)$/);
});
