'use strict';
// The listing over the machine's own fontconfig configuration agrees with
// fc-list: the same font files with the same PostScript names.
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');

const catalog = require('..');

test('getAvailableFontsSync lists what fc-list lists', () => {
  const fcList = execFileSync('fc-list', ['--format', '%{file}\\t%{postscriptname}\\n'],
                              { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
  const expected = new Set(fcList.split('\n').filter(Boolean));
  const fonts = catalog.getAvailableFontsSync();
  const actual = new Set(fonts.map((font) => `${font.path}\t${font.postscriptName}`));
  assert.ok(fonts.length >= actual.size);
  assert.deepStrictEqual([...actual].sort(), [...expected].sort());
  for (const font of fonts) {
    assert.ok(font.weight >= 100 && font.weight <= 900 && font.weight % 100 === 0, font.path);
    assert.ok(font.width >= 1 && font.width <= 9, font.path);
  }
});
