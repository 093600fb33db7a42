// The addons as a host application gets them: packed into tarballs
// (scripts/pack-addons.mjs, from the normal build), installed with
// `npm install --offline <tarball>` into a fresh project, then loaded by
// package name in plain Node, in a Worker and through import, with the
// repository's build tree out of reach (VANTORA_BUILD_DIR names a folder that
// does not exist). Each addon makes one real call (../test-host/exercise.cjs);
// the host's TypeScript usage files type-check against the installed packages.
// Tarballs with a file taken out must fail the same checks, naming the file.
//
// Packing takes release builds only: against another build (the sanitizer
// run of the addon tests) these tests are skipped, saying why. Keys are
// pressed on a private Xvfb display on Linux only; on macOS keywatch's hook
// needs the Accessibility grant of the application running node, so there
// the hosts register and remove their hotkey without waiting for it.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { releaseBuildProblem } from '../../scripts/pack-addons.mjs';

const require = createRequire(import.meta.url);
const {
  X, startVirtualDisplay, KeyInjector, withTimeout,
} = require('../keywatch/test/support/virtual-display');

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.join(HERE, '..', '..');
const HOST_FILES = path.join(HERE, '..', 'test-host');
const TSC = path.join(ROOT, 'node_modules', 'typescript', 'bin', 'tsc');
const FONT = path.join(ROOT, 'addons', 'faceprobe', 'fixtures', 'mac-roman.ttf');
const TARGET = `${process.platform}-${process.arch}`;
const VERSION = require('../../package.json').version;
const BUILD_DIR = path.resolve(process.env.VANTORA_BUILD_DIR || path.join(ROOT, 'build'));
const skip = releaseBuildProblem(BUILD_DIR) || false;
const PRESSES_KEYS = process.platform === 'linux';

const ADDONS = ['keywatch', 'typecatalog', 'faceprobe', 'faultguard'];
const EXPORTS = {
  keywatch: ['registerCallback', 'startHook', 'stopHook', 'unregisterAllCallbacks', 'unregisterCallback'],
  typecatalog: ['findFont', 'findFontSync', 'findFonts', 'findFontsSync', 'getAvailableFonts',
    'getAvailableFontsSync', 'substituteFont', 'substituteFontSync'],
  faceprobe: ['getFontInfo'],
  faultguard: [],
};
// What prebuilds/<platform>-<arch>/ holds for each addon.
const PREBUILT = {
  keywatch: process.platform === 'darwin' ? ['keywatch.node', 'libuiohook.dylib'] : ['keywatch.node', 'libuiohook.so'],
  typecatalog: ['typecatalog.node'],
  faceprobe: ['faceprobe.node'],
  faultguard: ['faultguard.node'],
};

let scratch;
let tarballs; // addon name -> tarball path
let display;
let keys;

const tmp = (name) => fs.mkdtempSync(path.join(scratch, `${name}-`));

function pack(outDir) {
  execFileSync(process.execPath, [path.join(ROOT, 'scripts', 'pack-addons.mjs'), '--out', outDir],
    { env: { ...process.env, VANTORA_DARWIN_BUILD_DIRS: '' }, stdio: ['ignore', 'ignore', 'pipe'] });
  return Object.fromEntries(ADDONS.map((name) => [name, path.join(outDir, `${name}-${VERSION}.tgz`)]));
}

function tarballEntries(tarball) {
  return execFileSync('tar', ['-tzf', tarball], { encoding: 'utf8' }).split('\n').filter(Boolean).sort();
}

// A fresh project with the tarballs installed, and the host files beside.
function installProject(packages) {
  const dir = tmp('host');
  fs.writeFileSync(path.join(dir, 'package.json'), '{ "name": "host", "private": true }\n');
  execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', ...packages], {
    cwd: dir,
    env: { ...process.env, npm_config_cache: path.join(dir, '.npm-cache') },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  fs.cpSync(HOST_FILES, dir, { recursive: true });
  return dir;
}

// Every file an installed package's package.json names must be there, and
// the binary for this platform and architecture.
function checkInstalledFiles(projectDir, name) {
  const dir = path.join(projectDir, 'node_modules', name);
  const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
  const named = [manifest.main, manifest.types, ...Object.values(manifest.exports['.']),
    ...manifest.files.filter((entry) => !entry.endsWith('/')),
    ...PREBUILT[name].map((file) => `prebuilds/${TARGET}/${file}`)];
  for (const file of named) {
    assert.ok(fs.existsSync(path.join(dir, file)), `${name}: the installed package lacks ${file}`);
  }
}

function typeCheck(projectDir) {
  try {
    execFileSync(process.execPath, [TSC, '-p', projectDir], { encoding: 'utf8' });
  } catch (error) {
    assert.fail(`the host's usage files do not type-check:\n${error.stdout}${error.stderr}`);
  }
}

// Runs host-<mode> in the project; presses F12 when keywatch asks for it.
// Resolves with the reports by kind; rejects with the host's standard error
// when it fails.
async function runHost(projectDir, mode, addons = ADDONS) {
  const script = { require: 'host-require.cjs', worker: 'host-worker.cjs', import: 'host-import.mjs' }[mode];
  const child = spawn(process.execPath, [script], {
    cwd: projectDir,
    env: {
      ...process.env,
      VANTORA_BUILD_DIR: path.join(projectDir, 'no-build-tree'),
      ...(PRESSES_KEYS ? { DISPLAY: display.display } : { HOST_KEYS: 'none' }),
      HOST_ADDONS: addons.join(','),
      HOST_FONT: FONT,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const reports = {};
  const pressed = [];
  readline.createInterface({ input: child.stdout }).on('line', (line) => {
    const [kind, value] = JSON.parse(line);
    reports[kind] = value;
    if (kind === 'keywatch-ready' && PRESSES_KEYS) pressed.push(keys.press(X.F12));
  });
  const status = await withTimeout(exited, 30000, `host-${mode} to finish`).catch((error) => {
    child.kill('SIGKILL');
    throw error;
  });
  await Promise.all(pressed);
  if (status !== 0) throw new Error(`host-${mode} exited with status ${status}:\n${stderr}`);
  return reports;
}

before(async () => {
  if (skip) return;
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'packed-addons-'));
  tarballs = pack(tmp('dist'));
  if (!PRESSES_KEYS) return;
  display = await startVirtualDisplay();
  keys = new KeyInjector(display.display);
});

after(async () => {
  if (keys) await keys.close();
  // The display stops by itself once this process has ended (the hosts that
  // loaded libuiohook are gone by then).
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

test('each tarball holds the entries, package.json and the prebuilt binaries, nothing else', { skip }, () => {
  for (const name of ADDONS) {
    const expected = ['index.d.ts', 'index.js', 'index.mjs', 'load-binary.js', 'package.json',
      ...PREBUILT[name].map((file) => `prebuilds/${TARGET}/${file}`)];
    assert.deepEqual(tarballEntries(tarballs[name]), expected.map((file) => `package/${file}`).sort(), name);

    const manifest = JSON.parse(execFileSync('tar', ['-xzOf', tarballs[name], 'package/package.json'], { encoding: 'utf8' }));
    assert.equal(manifest.name, name);
    assert.equal(manifest.version, VERSION, `${name}: the version of the repository's package.json`);
    assert.ok(manifest.engines && manifest.engines.node, `${name}: engines.node`);
    assert.deepEqual(manifest.files, ['index.js', 'index.mjs', 'index.d.ts', 'load-binary.js', 'prebuilds/']);
    assert.equal(manifest.scripts, undefined, `${name}: nothing runs at install`);
  }
});

describe('installed with npm install --offline', { skip }, () => {
  let project;
  before(() => {
    project = installProject(ADDONS.map((name) => tarballs[name]));
  });

  test('every file the packages name is installed', () => {
    for (const name of ADDONS) checkInstalledFiles(project, name);
  });

  test("the host's TypeScript usage type-checks against the installed types", () => {
    typeCheck(project);
  });

  for (const mode of ['require', 'worker', 'import']) {
    test(`loads by package name through ${mode} and makes one real call of each`, async () => {
      const reports = await runHost(project, mode);
      assert.deepEqual(reports.faultguard, { exports: EXPORTS.faultguard });
      assert.deepEqual(reports.faceprobe, {
        exports: EXPORTS.faceprobe,
        info: { family_name: 'Café Crème', subfamily_name: 'Ñormal™', italic: true, bold: false },
      });
      assert.deepEqual(reports.typecatalog.exports, EXPORTS.typecatalog);
      assert.ok(reports.typecatalog.fonts > 0, 'getAvailableFontsSync lists the installed fonts');
      assert.equal(reports['keywatch-ready'], true, 'registerCallback accepted F12 after startHook');
      assert.deepEqual(reports.keywatch, { exports: EXPORTS.keywatch, fired: PRESSES_KEYS });
    });
  }
});

// A copy of a tarball without one of its files.
function tarballWithout(tarball, file) {
  const dir = tmp('broken');
  execFileSync('tar', ['-xzf', tarball, '-C', dir]);
  fs.rmSync(path.join(dir, 'package', file));
  const broken = path.join(dir, path.basename(tarball));
  execFileSync('tar', ['-czf', broken, '-C', dir, 'package']);
  return broken;
}

describe('a tarball that lacks a file it needs fails, naming the file', { skip }, () => {
  const cases = [
    { name: 'keywatch', file: `prebuilds/${TARGET}/${PREBUILT.keywatch[1]}`, check: 'require' },
    { name: 'typecatalog', file: `prebuilds/${TARGET}/typecatalog.node`, check: 'worker' },
    { name: 'faceprobe', file: 'index.mjs', check: 'import' },
    { name: 'faultguard', file: 'index.d.ts', check: 'files' },
    { name: 'faceprobe', file: 'load-binary.js', check: 'require' },
  ];
  for (const { name, file, check } of cases) {
    test(`${name} without ${file}`, async () => {
      const project = installProject([tarballWithout(tarballs[name], file)]);
      const run = check === 'files' ? async () => checkInstalledFiles(project, name)
        : () => runHost(project, check, [name]);
      await assert.rejects(run, (error) => {
        assert.match(error.message, new RegExp(path.basename(file).replace(/\./g, '\\.')));
        return true;
      });
    });
  }
});
