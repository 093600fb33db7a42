'use strict';
// The eight script functions over a fixed set of fixture faces.
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { fontsDir, loadWithFixtureFonts, writeFixtureConfig } = require('./fixture-fonts');

// The fixture faces reach the catalog through a private fontconfig
// configuration; CoreText lists the Mac's installed fonts instead (see
// system-fonts.test.js).
if (process.platform !== 'linux') {
  test('the functions over the fixture faces', { skip: 'the fixture faces are given through fontconfig, not CoreText' }, () => {});
  return;
}

const catalog = loadWithFixtureFonts();

const KEYS = ['path', 'postscriptName', 'family', 'style', 'weight', 'width', 'italic', 'oblique',
              'monospace'];

// The fixture faces: PostScript name -> [style, weight, width, italic, monospace].
const FACES = {
  'VantoraTestSans-Regular': ['Regular', 400, 5, false, false],
  'VantoraTestSans-Semibold': ['Semibold', 600, 5, false, false],
  'VantoraTestSans-Bold': ['Bold', 700, 5, false, false],
  'VantoraTestSans-Italic': ['Italic', 400, 5, true, false],
  'VantoraTestSans-BoldItalic': ['Bold Italic', 700, 5, true, false],
  'VantoraTestSans-Condensed': ['Condensed', 400, 3, false, false],
  'VantoraTestSans-Expanded': ['Expanded', 400, 7, false, false],
  'VantoraTestMono-Regular': ['Regular', 400, 5, false, true],
  'VantoraTestSymbols-Regular': ['Regular', 400, 5, false, false],
};
const SANS = 'Vantora Test Sans';

const names = (fonts) => fonts.map((font) => font.postscriptName);
const sorted = (list) => [...list].sort();
// Fixture faces in listing order, filtered.
const listed = (keep) => names(catalog.getAvailableFontsSync().filter(keep));

test('the module exports the eight functions in order', () => {
  assert.deepStrictEqual(Object.keys(catalog), [
    'getAvailableFonts', 'getAvailableFontsSync', 'findFonts', 'findFontsSync', 'findFont',
    'findFontSync', 'substituteFont', 'substituteFontSync']);
  for (const fn of Object.values(catalog)) assert.strictEqual(typeof fn, 'function');
});

test('getAvailableFontsSync describes every fixture face completely', () => {
  const fonts = catalog.getAvailableFontsSync('ignored', 42);
  assert.deepStrictEqual(sorted(names(fonts)), sorted(Object.keys(FACES)));
  for (const font of fonts) {
    assert.deepStrictEqual(Object.keys(font), KEYS);
    const [style, weight, width, italic, monospace] = FACES[font.postscriptName];
    const family = font.postscriptName.replace(/([a-z])([A-Z])/g, '$1 $2').replace(/-.*/, '');
    assert.deepStrictEqual(font, {
      path: path.join(fontsDir, `${font.postscriptName}.ttf`),
      postscriptName: font.postscriptName, family, style, weight, width, italic,
      oblique: false, monospace,
    });
  }
});

test('findFontsSync keeps close matches only, best first', () => {
  const cases = [
    ['weight 700 admits class 700 only', { family: SANS, weight: 700 }, ['VantoraTestSans-Bold']],
    ['weight 650 admits 600 and 700', { family: SANS, weight: 650 },
      listed((f) => f.family === SANS && !f.italic && f.weight >= 600)],
    ['a weight between classes prefers the nearer', { family: SANS, weight: 640 },
      ['VantoraTestSans-Semibold', 'VantoraTestSans-Bold']],
    ['italic leaves out upright faces', { family: SANS, italic: true },
      listed((f) => f.italic)],
    ['italic and a weight', { family: SANS, italic: true, weight: 400 },
      ['VantoraTestSans-Italic']],
    ['width 3 asks for condensed faces', { width: 3 }, ['VantoraTestSans-Condensed']],
    ['width 7 asks for expanded faces', { width: 7 }, ['VantoraTestSans-Expanded']],
    ['monospace narrows to fixed-pitch faces', { monospace: true }, ['VantoraTestMono-Regular']],
    ['family and style', { family: 'vantora test sans', style: 'Bold Italic', italic: 1 },
      ['VantoraTestSans-BoldItalic']],
    ['PostScript name', { postscriptName: 'VantoraTestMono-Regular' },
      ['VantoraTestMono-Regular']],
    ['unknown family', { family: 'No Such Family' }, []],
    ['a family with a NUL inside is no family', { family: `${SANS}\0NoSuchFamily` }, []],
    ['a PostScript name with a NUL inside', { postscriptName: 'VantoraTestMono-Regular\0' }, []],
  ];
  for (const [what, request, expected] of cases) {
    assert.deepStrictEqual(names(catalog.findFontsSync(request)), expected, what);
  }
});

test('request properties go through the script conversions', () => {
  const uprightSans = listed((f) => f.family === SANS && !f.italic);
  const cases = [
    ['weight as text', { family: SANS, weight: '700' }, ['VantoraTestSans-Bold']],
    ['fractional width is truncated', { width: 3.9 }, ['VantoraTestSans-Condensed']],
    ['non-numeric weight is not given', { family: SANS, weight: 'heavy' }, uprightSans],
    ['infinite weight is not given', { family: SANS, weight: Infinity }, uprightSans],
    ['weight of an object with valueOf', { family: SANS, weight: { valueOf: () => 700 } },
      ['VantoraTestSans-Bold']],
    ['non-empty text is true', { family: SANS, weight: 400, italic: 'no' },
      ['VantoraTestSans-Italic']],
    ['0 is false', { family: SANS, weight: 700, italic: 0 }, ['VantoraTestSans-Bold']],
    ['empty text is false', { family: SANS, weight: 700, italic: '' }, ['VantoraTestSans-Bold']],
    ['undefined family is not given', { family: undefined, weight: 700 },
      listed((f) => f.weight === 700 && !f.italic)],
    ['null family is the text null', { family: null }, []],
    ['path has no effect', { path: '/nowhere', family: SANS, weight: 700 },
      ['VantoraTestSans-Bold']],
    ['a weight outside the scale matches nothing closely', { family: SANS, weight: -1 }, []],
    ['a width far outside the scale matches nothing closely', { family: SANS, width: 100000 },
      []],
    ['only the low 32 bits of a number count', { width: 2 ** 32 + 3 },
      ['VantoraTestSans-Condensed']],
  ];
  for (const [what, request, expected] of cases) {
    assert.deepStrictEqual(names(catalog.findFontsSync(request)), expected, what);
  }
});

test('request properties are read in a fixed order and a throwing getter stops the read', () => {
  const order = ['postscriptName', 'family', 'style', 'weight', 'width', 'italic', 'oblique',
                 'monospace'];
  const seen = [];
  const recorder = new Proxy({}, { get(target, key) { seen.push(key); return undefined; } });
  catalog.findFontsSync(recorder);
  assert.deepStrictEqual(seen, order);

  const failure = new Error('family getter');
  const later = [];
  const throwing = {
    get postscriptName() { return undefined; },
    get family() { throw failure; },
    get style() { later.push('style'); return undefined; },
    get weight() { later.push('weight'); return 700; },
  };
  for (const fn of [catalog.findFontsSync, catalog.findFontSync]) {
    assert.throws(() => fn(throwing), (error) => error === failure);
  }
  assert.deepStrictEqual(later, []);
  assert.throws(() => catalog.findFontsSync({ family: Symbol('x') }), TypeError);
  assert.throws(() => catalog.findFontSync({ weight: Symbol('x') }), TypeError);
});

test('request arguments that are not objects', () => {
  for (const fn of [catalog.findFontsSync, catalog.findFonts, catalog.findFontSync,
                    catalog.findFont]) {
    assert.throws(() => fn(), TypeError);
    assert.throws(() => fn(null), TypeError);
  }
  // A string's wrapper object has no request properties: every upright face.
  assert.deepStrictEqual(sorted(names(catalog.findFontsSync('Bold'))),
                         sorted(listed((f) => !f.italic)));
});

test('findFontSync picks the best face, falling back to the traits alone', () => {
  const cases = [
    ['exact weight', { family: SANS, weight: 700 }, 'VantoraTestSans-Bold'],
    ['first italic face in listing order', { italic: true },
      listed((f) => f.italic)[0]],
    ['condensed', { family: SANS, width: 3 }, 'VantoraTestSans-Condensed'],
    ['unknown family falls back to the traits', { family: 'No Such Family', width: 7 },
      'VantoraTestSans-Expanded'],
    ['so does a family with a NUL inside', { family: `${SANS}\0`, width: 7 },
      'VantoraTestSans-Expanded'],
    ['nearest weight when none is close', { family: 'Vantora Test Mono', weight: 900 },
      'VantoraTestMono-Regular'],
  ];
  for (const [what, request, expected] of cases) {
    assert.strictEqual(catalog.findFontSync(request).postscriptName, expected, what);
  }
  const found = catalog.findFontSync({ family: SANS, weight: 700 });
  assert.deepStrictEqual(Object.keys(found), KEYS);
});

test('findFontSync gives an empty object when even the traits match nothing', () => {
  const nothing = catalog.findFontSync({ family: 'No Such Family', italic: true, monospace: true });
  assert.deepStrictEqual(nothing, {});
  assert.deepStrictEqual(Reflect.ownKeys(nothing), []);
});

test('substituteFontSync names the face that draws the text', () => {
  const cases = [
    ['the named font covers the text', 'VantoraTestSans-Bold', 'Hello', 'VantoraTestSans-Bold'],
    ['only the symbol face covers it', 'VantoraTestSans-Regular', '\u2603 \u2605',
      'VantoraTestSymbols-Regular'],
    ['nothing covers all: the first to cover the first character', 'VantoraTestMono-Regular',
      'x\u2603', 'VantoraTestMono-Regular'],
    ['one argument: the text is "undefined"', 'VantoraTestSans-Italic', undefined,
      'VantoraTestSans-Italic'],
  ];
  for (const [what, name, text, expected] of cases) {
    const args = text === undefined ? [name] : [name, text];
    const face = catalog.substituteFontSync(...args);
    assert.strictEqual(face.postscriptName, expected, what);
    assert.deepStrictEqual(Object.keys(face), KEYS, what);
  }
});

test('the functions without Sync answer synchronously like their twins', () => {
  let called = 0;
  const callback = () => { called += 1; };
  const request = { family: SANS, weight: 650 };
  assert.deepStrictEqual(catalog.findFonts(request, callback), catalog.findFontsSync(request));
  assert.deepStrictEqual(catalog.findFont(request, callback), catalog.findFontSync(request));
  assert.deepStrictEqual(catalog.substituteFont('VantoraTestSans-Bold', '\u2603', callback),
                         catalog.substituteFontSync('VantoraTestSans-Bold', '\u2603'));
  return new Promise((resolve) => setImmediate(resolve)).then(() => assert.strictEqual(called, 0));
});

// Runs getAvailableFonts and resolves with every call the callback receives
// once the callback has run and the loop has turned a few more times.
function listAsync() {
  const calls = [];
  let result;
  const done = new Promise((resolve) => {
    result = catalog.getAvailableFonts(function callback(...args) {
      calls.push({ self: this, args });
      setTimeout(() => resolve(calls), 20);
    });
  });
  return { result, done };
}

test('getAvailableFonts calls back once, later, with the listing', async () => {
  const { result, done } = listAsync();
  assert.strictEqual(result, undefined);
  const calls = await done;
  assert.strictEqual(calls.length, 1);
  assert.strictEqual(calls[0].self, undefined);
  assert.strictEqual(calls[0].args.length, 1);
  assert.deepStrictEqual(calls[0].args[0], catalog.getAvailableFontsSync());
});

test('asynchronous listings in a row each call their own callback once', async () => {
  const expected = catalog.getAvailableFontsSync();
  const runs = Array.from({ length: 50 }, () => listAsync());
  for (const { result, done } of runs) {
    assert.strictEqual(result, undefined);
    const calls = await done;
    assert.strictEqual(calls.length, 1);
    assert.deepStrictEqual(calls[0].args[0], expected);
  }
});

test('getAvailableFonts without a function throws at once and never calls back', async () => {
  for (const notAFunction of [undefined, null, 42, 'callback', {}]) {
    const args = notAFunction === undefined ? [] : [notAFunction];
    assert.throws(() => catalog.getAvailableFonts(...args));
  }
  // A later call still works.
  const calls = await listAsync().done;
  assert.strictEqual(calls.length, 1);
});

test('an exception thrown by the callback reaches the runtime like any uncaught one', () => {
  // In a process of its own, so that the uncaught exception is its only one;
  // the flag asks Node to treat exceptions from addon callbacks like any other.
  const script = `
    const catalog = require(${JSON.stringify(path.join(__dirname, '..'))});
    process.on('uncaughtException', (error) => {
      console.log('uncaught:', error.message);
      setImmediate(() => catalog.getAvailableFonts((fonts) => console.log('later call:', fonts.length)));
    });
    catalog.getAvailableFonts(() => { throw new Error('from the callback'); });`;
  const output = execFileSync(
    process.execPath, ['--force-node-api-uncaught-exceptions-policy=true', '-e', script],
    { encoding: 'utf8' });
  assert.deepStrictEqual(output.trim().split('\n'), [
    'uncaught: from the callback',
    `later call: ${Object.keys(FACES).length}`,
  ]);
});

test('the process can exit while an asynchronous listing is under way', () => {
  const script = `
    const catalog = require(${JSON.stringify(path.join(__dirname, '..'))});
    catalog.getAvailableFonts(() => {});
    catalog.getAvailableFonts(() => {});
    process.exit(3);`;
  for (let run = 0; run < 5; run++) {
    assert.throws(() => execFileSync(process.execPath, ['-e', script], { stdio: 'pipe' }),
                  (error) => error.status === 3 && error.signal === null);
  }
});

test('finished asynchronous listings let the process end on its own', () => {
  // A thread-safe function that is never released keeps the event loop alive.
  const script = `
    const catalog = require(${JSON.stringify(path.join(__dirname, '..'))});
    let delivered = 0;
    for (let i = 0; i < 20; i++) catalog.getAvailableFonts(() => { delivered += 1; });
    process.on('exit', () => console.log('delivered', delivered));`;
  const output = execFileSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 20000 });
  assert.strictEqual(output.trim(), 'delivered 20');
});

test('a face without a PostScript name is left out, and every listing still answers', () => {
  // A scan-time rule like this one, in a user's configuration, strips the
  // name from one installed face.
  const conf = writeFixtureConfig(`
  <match target="scan">
    <test name="postscriptname"><string>VantoraTestSans-Bold</string></test>
    <edit name="postscriptname" mode="delete"/>
  </match>
`);
  const script = `
    const catalog = require(${JSON.stringify(path.join(__dirname, '..'))});
    const names = (fonts) => fonts.map((font) => font.postscriptName).sort();
    console.log(JSON.stringify({
      sync: names(catalog.getAvailableFontsSync()),
      found: names(catalog.findFontsSync({})),
      bold: catalog.findFontSync({ family: ${JSON.stringify(SANS)}, weight: 700 }).postscriptName,
    }));
    catalog.getAvailableFonts((fonts) => console.log(JSON.stringify({ async: names(fonts) })));`;
  const output = execFileSync(process.execPath, ['-e', script], {
    encoding: 'utf8', timeout: 20000, env: { ...process.env, FONTCONFIG_FILE: conf } });
  const [first, second] = output.trim().split('\n').map((line) => JSON.parse(line));
  const expected = sorted(Object.keys(FACES).filter((name) => name !== 'VantoraTestSans-Bold'));
  assert.deepStrictEqual(first.sync, expected);
  assert.deepStrictEqual(first.found, expected.filter((name) => !FACES[name][3]));
  // The nearest face that can be described stands in for the bold one.
  assert.strictEqual(first.bold, 'VantoraTestSans-Semibold');
  assert.deepStrictEqual(second.async, expected);
});
