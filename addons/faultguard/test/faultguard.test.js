'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');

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
