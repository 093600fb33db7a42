'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const addonDir = path.join(__dirname, '..');
const fixtures = path.join(addonDir, 'fixtures');
const fixture = (name) => path.join(fixtures, name);
const { getFontInfo } = require(addonDir);
const buildDir = process.env.VANTORA_BUILD_DIR || path.join(__dirname, '..', '..', '..', 'build');
const faceprobeBinary = path.join(buildDir, 'addons', 'faceprobe', 'faceprobe.node');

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
  // Paths travel as JSON, which keeps unpaired surrogates as they are.
  const child = spawnSync(process.execPath, ['-e', script, JSON.stringify(paths)], {
    env: process.env,
    encoding: 'utf8',
    timeout: 30000,  // a hang is a failure, not a stuck test run
  });
  assert.strictEqual(child.signal, null, `child ended by ${child.signal}: ${child.stderr}`);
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
  // WOFF2 needs FreeType's Brotli support: the system's FreeType has it,
  // the one the Mac build carries inside the addon does not (below).
  if (process.platform !== 'darwin') cases.push(['web-font.woff2', info('Probe Web', 'Italic', true, false)]);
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
    [fixture('broken-inside.woff2'), `faceprobe: Failed to fetch font info ${fixture('broken-inside.woff2')}`],
    [fixtures, `faceprobe: Failed to fetch font info ${fixtures}`],
    ['', 'faceprobe: Failed to fetch font info '],
    // A NUL inside the path must not open the file named by its first part.
    [`${fixture('mac-only.ttf')}\0.txt`, `faceprobe: Failed to fetch font info ${fixture('mac-only.ttf')}\\x00.txt`],
    [fixture('no-family.ttf'), `faceprobe: font info for ${fixture('no-family.ttf')} does not have a family name`],
    [fixture('bitmap.bdf'), `faceprobe: font info for ${fixture('bitmap.bdf')} does not have a family name`],
  ];
  if (process.platform === 'darwin') {
    cases.push([fixture('web-font.woff2'), `faceprobe: Failed to fetch font info ${fixture('web-font.woff2')}`]);
  }
  const { results, stderrLines } = getFontInfoInChild(cases.map(([p]) => p));
  assert.deepStrictEqual(results, cases.map(() => 'undefined'));
  assert.deepStrictEqual(stderrLines, cases.map(([, line]) => line));
});

test('hostile paths give undefined and exactly one well-formed line, never a hang or a signal', (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'faceprobe-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const inDir = (name) => path.join(dir, name);
  // A named pipe nobody writes to: opening it for reading would block.
  const fifo = inDir('pipe.ttf');
  execFileSync('mkfifo', [fifo]);
  // A font named with U+FFFD, the name an unpaired surrogate would be
  // mistaken for.
  fs.copyFileSync(fixture('mac-only.ttf'), inDir('x\uFFFD.ttf'));
  // A font without a family name, its file name forging a second line.
  fs.copyFileSync(fixture('no-family.ttf'), inDir('a\nfaceprobe: forged.ttf'));
  const cases = [
    [fifo, `faceprobe: Failed to fetch font info ${fifo}`],
    ['/dev/zero', 'faceprobe: Failed to fetch font info /dev/zero'],
    [inDir('x\uD800.ttf'), `faceprobe: Failed to fetch font info ${inDir('x\\ud800.ttf')}`],
    [inDir('x\uDFFF\uD800.ttf'), `faceprobe: Failed to fetch font info ${inDir('x\\udfff\\ud800.ttf')}`],
    [inDir('a\nfaceprobe: forged.ttf'),
      `faceprobe: font info for ${inDir('a\\nfaceprobe: forged.ttf')} does not have a family name`],
    [inDir('missing\r\t\x1b[2K\x7f\u0085.ttf'),
      `faceprobe: Failed to fetch font info ${inDir('missing\\r\\t\\x1b[2K\\x7f\\u0085.ttf')}`],
  ];
  const { results, stderrLines } = getFontInfoInChild(cases.map(([p]) => p));
  assert.deepStrictEqual(results, cases.map(() => 'undefined'));
  assert.deepStrictEqual(stderrLines, cases.map(([, line]) => line));
});

test('control characters in a path only change how the path is logged', (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'faceprobe-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const file = path.join(dir, 'tab\there\nnewline.ttf');
  fs.copyFileSync(fixture('mac-only.ttf'), file);
  assert.strictEqual(getFontInfo(file).family_name, 'Probe Mac');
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
  const child = spawnSync(process.execPath, ['-e', script, faceprobeBinary], { encoding: 'utf8', timeout: 60000 });
  assert.strictEqual(child.signal, null, `ended by ${child.signal}:\n${child.stderr}`);
  assert.strictEqual(child.status, 0, child.stderr);
  assert.strictEqual(child.stdout.trim(), 'ended 10');
});
