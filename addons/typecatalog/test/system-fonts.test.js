'use strict';
// The catalog over the machine's own fonts. With fontconfig (Linux) the
// listing agrees with fc-list: the same font files with the same PostScript
// names. With CoreText (macOS) it describes every installed face, and finds
// and substitutes among the faces every Mac has.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const catalog = require('..');

const KEYS = ['path', 'postscriptName', 'family', 'style', 'weight', 'width', 'italic', 'oblique',
              'monospace'];
const onFontconfig = process.platform === 'linux' ? false : 'fc-list is fontconfig\'s; this is not a fontconfig system';
const onCoreText = process.platform === 'darwin' ? false : 'CoreText lists the fonts on macOS only';

function checkScales(fonts) {
  for (const font of fonts) {
    assert.ok(font.weight >= 100 && font.weight <= 900 && font.weight % 100 === 0, font.path);
    assert.ok(font.width >= 1 && font.width <= 9, font.path);
  }
}

test('getAvailableFontsSync lists what fc-list lists', { skip: onFontconfig }, () => {
  const fcList = execFileSync('fc-list', ['--format', '%{file}\\t%{postscriptname}\\n'],
                              { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
  const expected = new Set(fcList.split('\n').filter(Boolean));
  const fonts = catalog.getAvailableFontsSync();
  const actual = new Set(fonts.map((font) => `${font.path}\t${font.postscriptName}`));
  assert.ok(fonts.length >= actual.size);
  assert.deepStrictEqual([...actual].sort(), [...expected].sort());
  checkScales(fonts);
});

test('CoreText: every installed face is described completely, from a file that exists', { skip: onCoreText }, () => {
  const fonts = catalog.getAvailableFontsSync();
  assert.ok(fonts.length > 50, `only ${fonts.length} faces listed`);
  for (const font of fonts) {
    assert.deepStrictEqual(Object.keys(font), KEYS, font.postscriptName);
    assert.ok(path.isAbsolute(font.path) && fs.existsSync(font.path), font.path);
    assert.ok(font.postscriptName && font.family && font.style, font.path);
  }
  checkScales(fonts);
  const names = new Set(fonts.map((font) => font.postscriptName));
  for (const name of ['Helvetica', 'Helvetica-Bold', 'Menlo-Regular']) assert.ok(names.has(name), name);
});

test('CoreText: the faces every Mac has are found by name and traits', { skip: onCoreText }, () => {
  const menlo = catalog.findFontSync({ family: 'Menlo' });
  assert.strictEqual(menlo.family, 'Menlo');
  assert.strictEqual(menlo.monospace, true);
  assert.deepStrictEqual(catalog.findFontsSync({ monospace: true }).filter((f) => !f.monospace), []);

  const bold = catalog.findFontSync({ family: 'Helvetica', weight: 700 });
  assert.strictEqual(bold.family, 'Helvetica');
  assert.ok(bold.weight >= 600, `Helvetica at weight 700 is ${bold.postscriptName} (${bold.weight})`);
  const italics = catalog.findFontsSync({ family: 'Helvetica', italic: true });
  assert.ok(italics.length > 0);
  assert.deepStrictEqual(italics.filter((f) => !f.italic || f.family !== 'Helvetica'), []);
  assert.strictEqual(catalog.findFontSync({ postscriptName: 'Helvetica' }).postscriptName, 'Helvetica');
  assert.deepStrictEqual(catalog.findFontsSync({ family: 'No Such Family' }), []);
});

test('CoreText: substituteFontSync names a face that draws the text', { skip: onCoreText }, () => {
  assert.strictEqual(catalog.substituteFontSync('Helvetica', 'Hello').postscriptName, 'Helvetica');
  const japanese = catalog.substituteFontSync('Helvetica', '日本語のテキスト');
  assert.notStrictEqual(japanese.postscriptName, 'Helvetica', 'Helvetica has no Japanese');
  assert.deepStrictEqual(Object.keys(japanese), KEYS);
  assert.ok(fs.existsSync(japanese.path), japanese.path);
});

test('CoreText: the asynchronous listing is the synchronous one', { skip: onCoreText }, async () => {
  const fonts = await new Promise((resolve) => catalog.getAvailableFonts(resolve));
  assert.deepStrictEqual(fonts, catalog.getAvailableFontsSync());
});
