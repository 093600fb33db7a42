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
import { execFileSync, spawn, spawnSync } from 'node:child_process';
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

// An unpacked copy of a package (what npm install puts into node_modules)
// whose prebuilt `file` has been changed by `change(filePath)`.
function unpackedWith(name, file, change) {
  const dir = tmp(`unpacked-${name}`);
  execFileSync('tar', ['-xzf', tarballs[name], '-C', dir]);
  const packageDir = path.join(dir, 'package');
  change(path.join(packageDir, 'prebuilds', TARGET, file));
  return packageDir;
}

// The file cut to cut(its size) bytes.
const truncatedTo = (cut) => (file) => fs.truncateSync(file, cut(fs.statSync(file).size));
// The ELF header's machine field (offset 18) set to AArch64's.
const builtForArm64 = (file) => {
  const bytes = fs.readFileSync(file);
  bytes.writeUInt16LE(183, 18);
  fs.writeFileSync(file, bytes);
};
const madeFifo = (file) => {
  fs.rmSync(file);
  execFileSync('mkfifo', [file]);
};

// Requires each package in one child process with the build tree out of
// reach; each case prints its label and then its Error's message (or
// "loaded") as a JSON string. Returns the outcomes by label. A case that
// kills the process (SIGBUS on a truncated library) or hangs it (a FIFO)
// fails the whole run, and the last label printed names it.
function requireEach(cases, env = {}) {
  const script = `
    for (const [label, dir] of ${JSON.stringify(cases.map(({ label, dir }) => [label, dir]))}) {
      console.log('case ' + label);
      let outcome = 'loaded';
      try { require(dir); } catch (error) { outcome = error.message; }
      console.log(JSON.stringify(outcome));
    }`;
  const result = spawnSync(process.execPath, ['-e', script], {
    encoding: 'utf8',
    timeout: 60000,
    env: { ...process.env, VANTORA_BUILD_DIR: path.join(scratch, 'no-build-tree'), ...env },
  });
  assert.equal(result.error, undefined, `the child did not end: ${result.error}; its output:\n${result.stdout}`);
  assert.deepEqual({ status: result.status, signal: result.signal }, { status: 0, signal: null },
    `the child ended badly; its output:\n${result.stdout}${result.stderr}`);
  const outcomes = new Map();
  let label;
  for (const line of result.stdout.split('\n').filter(Boolean)) {
    if (line.startsWith('case ')) label = line.slice(5);
    else outcomes.set(label, JSON.parse(line));
  }
  return outcomes;
}

describe('a prebuilt binary that cannot be loaded fails with an Error naming it and the reason',
  { skip: skip || (process.platform !== 'linux' && 'the cases are ELF files') }, () => {
    // keywatch.node or its libuiohook cut short at points spread over the
    // file: the header alone, the program headers, the segments, the section
    // headers at the very end.
    const cuts = [
      ...[16, 64, 200].map((bytes) => [`${bytes} bytes`, () => bytes]),
      ...Array.from({ length: 15 }, (_, i) => [`${i + 1}/16 of it`, (size) => Math.floor((size * (i + 1)) / 16)]),
      ['all but its last byte', (size) => size - 1],
    ];
    const cases = [
      ...['keywatch.node', PREBUILT.keywatch[1]].flatMap((file) => cuts.map(([cutName, cut]) => ({
        label: `keywatch with ${file} cut to ${cutName}`, name: 'keywatch', file,
        change: truncatedTo(cut), reason: /: truncated: it ends at byte \d+, before the end of its /,
      }))),
      { label: 'typecatalog.node built for another architecture', name: 'typecatalog', file: 'typecatalog.node',
        change: builtForArm64, reason: /: built for arm64 \(ELF machine 183, 64-bit\), but this process is x64/ },
      { label: 'libuiohook built for another architecture', name: 'keywatch', file: PREBUILT.keywatch[1],
        change: builtForArm64, reason: /: built for arm64 .*, but this process is x64/ },
      { label: 'keywatch.node a FIFO', name: 'keywatch', file: 'keywatch.node',
        change: madeFifo, reason: /: not a regular file/ },
      { label: 'faceprobe.node a text file', name: 'faceprobe', file: 'faceprobe.node',
        change: (file) => fs.writeFileSync(file, 'not a library\n'), reason: /: not an ELF shared library/ },
    ];

    test('truncated, foreign, FIFO and non-library binaries', { skip: process.arch !== 'x64' && 'the expected messages name x64' }, () => {
      for (const entry of cases) entry.dir = unpackedWith(entry.name, entry.file, entry.change);
      const outcomes = requireEach(cases);
      for (const { label, dir, file, reason } of cases) {
        const message = outcomes.get(label) ?? '(nothing)';
        const broken = path.join(dir, 'prebuilds', TARGET, file);
        assert.ok(message.includes(`${broken}: `) && reason.test(message),
          `${label}: expected an Error naming ${broken} and ${reason}, got: ${message}`);
      }
    });

    test('the libuiohook beside keywatch.node wins over one that LD_LIBRARY_PATH names', () => {
      // A decoy of the same name (any library will do: the functions
      // keywatch.node takes from libuiohook are bound when first called).
      const decoyDir = tmp('decoy');
      const library = PREBUILT.keywatch[1];
      fs.copyFileSync(path.join(BUILD_DIR, 'addons', 'faultguard', 'faultguard.node'), path.join(decoyDir, library));
      const dir = unpackedWith('keywatch', 'keywatch.node', () => {});
      const loaded = execFileSync(process.execPath, ['-e', `
        require(${JSON.stringify(dir)});
        const maps = require('fs').readFileSync('/proc/self/maps', 'utf8').split('\\n');
        console.log(JSON.stringify([...new Set(maps.filter((line) => line.endsWith('/${library}')).map((line) => line.split(/ +/)[5]))]));`],
      { encoding: 'utf8', env: { ...process.env, LD_LIBRARY_PATH: decoyDir, VANTORA_BUILD_DIR: path.join(scratch, 'no-build-tree') } });
      assert.deepEqual(JSON.parse(loaded), [path.join(dir, 'prebuilds', TARGET, library)]);
    });
  });
