#!/usr/bin/env node
// Writes one npm package tarball per addon from binaries that are already
// built (scripts/pack.sh builds them first; `npm run pack` runs that).
//
// Usage: node scripts/pack-addons.mjs [--out DIR] [ADDON...]
//   --out DIR   where the tarballs go (default: <repo>/dist); an older tarball
//               of the same addon there is replaced
//   ADDON       keywatch, typecatalog, faceprobe, faultguard (default: all)
// Environment:
//   VANTORA_BUILD_DIR          the normal build (default: <repo>/build); it
//                              must be a release build (not Debug, no sanitizer)
//   VANTORA_DARWIN_BUILD_DIRS  ':'-separated build folders of the Apple
//                              cross-build (default: the repository's
//                              build-macos* folders); a folder without an
//                              addons/ folder stands for those of its
//                              subfolders that have one (one per
//                              architecture, say)
//
// A package is the addon folder's index.js, index.mjs, index.d.ts and
// load-binary.js, its package.json with the version of the repository's
// package.json, and prebuilds/<platform>-<arch>/ holding <name>.node and the
// shared libraries the build puts beside it (keywatch: libuiohook). The
// platform and architecture are read from each binary's header: an ELF file
// fills linux-<arch>, a Mach-O file darwin-<arch>, a universal Mach-O file
// every architecture it holds. A target is filled once: from a binary of
// that architecture alone if there is one, else from a universal one.
// Binaries are stripped of debug information and local symbols: ELF ones
// with strip, Mach-O ones with llvm-strip (strip on a Mac), which redoes the
// linker's ad-hoc signature; a Mach-O file signed by codesign is taken as
// built, since stripping would break its signature.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const ADDONS = ['keywatch', 'typecatalog', 'faceprobe', 'faultguard'];

const ELF_ARCHES = new Map([[3, 'ia32'], [40, 'arm'], [62, 'x64'], [183, 'arm64']]);
const MACHO_ARCHES = new Map([[0x01000007, 'x64'], [0x0100000c, 'arm64']]);

function fail(message) {
  throw new Error(message);
}

function parseArguments(argv) {
  const options = { out: path.join(ROOT, 'dist'), addons: [] };
  for (let i = 0; i < argv.length; i += 1) {
    if (argv[i] === '--out') {
      if (i + 1 >= argv.length) fail('--out needs a folder');
      options.out = path.resolve(argv[(i += 1)]);
    } else if (ADDONS.includes(argv[i])) {
      options.addons.push(argv[i]);
    } else {
      fail(`unknown argument ${argv[i]} (addons: ${ADDONS.join(', ')})`);
    }
  }
  if (options.addons.length === 0) options.addons = ADDONS;
  return options;
}

// The <platform>-<arch> names a binary serves, from its file header.
export function binaryTargets(file) {
  const header = Buffer.alloc(4096);
  const fd = fs.openSync(file, 'r');
  const length = fs.readSync(fd, header, 0, header.length, 0);
  fs.closeSync(fd);
  const unknown = () => new Error(`${file}: not an ELF or Mach-O binary of a known architecture`);
  if (length < 8) throw unknown();

  if (header.readUInt32BE(0) === 0x7f454c46) {
    const machine = header[5] === 2 ? header.readUInt16BE(18) : header.readUInt16LE(18);
    if (!ELF_ARCHES.has(machine)) throw unknown();
    return [`linux-${ELF_ARCHES.get(machine)}`];
  }
  if (header.readUInt32LE(0) === 0xfeedfacf) {
    const cpu = header.readUInt32LE(4);
    if (!MACHO_ARCHES.has(cpu)) throw unknown();
    return [`darwin-${MACHO_ARCHES.get(cpu)}`];
  }
  const fatMagic = header.readUInt32BE(0);
  if (fatMagic === 0xcafebabe || fatMagic === 0xcafebabf) {
    const entrySize = fatMagic === 0xcafebabe ? 20 : 32;
    const count = header.readUInt32BE(4);
    if (count === 0 || 8 + count * entrySize > length) throw unknown();
    const targets = [];
    for (let i = 0; i < count; i += 1) {
      const cpu = header.readUInt32BE(8 + i * entrySize);
      if (MACHO_ARCHES.has(cpu)) targets.push(`darwin-${MACHO_ARCHES.get(cpu)}`);
    }
    if (targets.length === 0) throw unknown();
    return targets;
  }
  throw unknown();
}

// The folder under <build>/addons/<name>/ that holds <name>.node, or null.
function productFolder(buildDir, name) {
  const top = path.join(buildDir, 'addons', name);
  const queue = [top];
  while (queue.length > 0) {
    const dir = queue.shift();
    if (!fs.existsSync(dir)) continue;
    if (fs.existsSync(path.join(dir, `${name}.node`))) return dir;
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      if (entry.isDirectory() && entry.name !== 'CMakeFiles' && !entry.name.endsWith('.dSYM')) {
        queue.push(path.join(dir, entry.name));
      }
    }
  }
  return null;
}

// The files a prebuilt folder takes from a product folder: the addon and the
// shared libraries built beside it.
function productFiles(dir, name) {
  return fs.readdirSync(dir, { withFileTypes: true })
    .filter((entry) => entry.isFile() || entry.isSymbolicLink())
    .map((entry) => entry.name)
    .filter((file) => file === `${name}.node` || /\.so(\.\d+)*$/.test(file) || file.endsWith('.dylib'))
    .sort();
}

// Why `buildDir` cannot be packed (not configured, a sanitizer or Debug
// build), or null when it can.
export function releaseBuildProblem(buildDir) {
  const cache = path.join(buildDir, 'CMakeCache.txt');
  if (!fs.existsSync(cache)) return `${buildDir} is not a configured build (run scripts/pack.sh)`;
  const text = fs.readFileSync(cache, 'utf8');
  const value = (name) => (text.match(new RegExp(`^${name}:[A-Z]+=(.*)$`, 'm')) || [])[1] || '';
  if (value('VANTORA_SANITIZE') !== '') return `${buildDir} is a sanitizer build (VANTORA_SANITIZE=${value('VANTORA_SANITIZE')})`;
  if (!['Release', 'RelWithDebInfo', 'MinSizeRel'].includes(value('CMAKE_BUILD_TYPE'))) {
    return `${buildDir} is a ${value('CMAKE_BUILD_TYPE') || 'untyped'} build, not a release build`;
  }
  return null;
}

// The Apple cross-build's build folders (see the usage above).
function darwinBuildDirs() {
  const subfolders = (dir) => fs.readdirSync(dir, { withFileTypes: true })
    .filter((entry) => entry.isDirectory()).map((entry) => path.join(dir, entry.name)).sort();
  const setting = process.env.VANTORA_DARWIN_BUILD_DIRS;
  const named = setting !== undefined
    ? setting.split(':').filter(Boolean).map((dir) => path.resolve(dir))
    : subfolders(ROOT).filter((dir) => path.basename(dir).startsWith('build-macos'));
  const hasAddons = (dir) => fs.existsSync(path.join(dir, 'addons'));
  return named.flatMap((dir) => (hasAddons(dir) || !fs.existsSync(dir) ? [dir] : subfolders(dir).filter(hasAddons)));
}

// Whether any slice of a Mach-O file carries a signature other than the
// ad-hoc one the linker writes (CS_LINKER_SIGNED), i.e. one codesign made.
export function signedByCodesign(file) {
  const data = fs.readFileSync(file);
  const slices = [];
  const fatMagic = data.readUInt32BE(0);
  if (fatMagic === 0xcafebabe || fatMagic === 0xcafebabf) {
    const entrySize = fatMagic === 0xcafebabe ? 20 : 32;
    for (let i = 0; i < data.readUInt32BE(4); i += 1) {
      const entry = 8 + i * entrySize;
      slices.push(fatMagic === 0xcafebabe ? data.readUInt32BE(entry + 8) : Number(data.readBigUInt64BE(entry + 8)));
    }
  } else {
    slices.push(0);
  }
  for (const base of slices) {
    if (data.readUInt32LE(base) !== 0xfeedfacf) continue;
    let command = base + 32;
    for (let i = 0; i < data.readUInt32LE(base + 16); i += 1) {
      const [cmd, size] = [data.readUInt32LE(command), data.readUInt32LE(command + 4)];
      if (cmd === 0x1d) {  // LC_CODE_SIGNATURE: a SuperBlob (big-endian)
        const blob = base + data.readUInt32LE(command + 8);
        for (let j = 0; j < data.readUInt32BE(blob + 8); j += 1) {
          const type = data.readUInt32BE(blob + 12 + j * 8);
          const at = blob + data.readUInt32BE(blob + 16 + j * 8);
          if (type === 0x10000 && data.readUInt32BE(at + 4) > 8) return true;  // a CMS signature
          if (type === 0 && (data.readUInt32BE(at + 12) & 0x20000) === 0) return true;  // not linker-signed
        }
      }
      command += size;
    }
  }
  return false;
}

function isMachO(file) {
  const fd = fs.openSync(file, 'r');
  const magic = Buffer.alloc(4);
  fs.readSync(fd, magic, 0, 4, 0);
  fs.closeSync(fd);
  return [0xcffaedfe, 0xcafebabe, 0xcafebabf].includes(magic.readUInt32BE(0));
}

function machOStrip() {
  if (process.platform === 'darwin') return 'strip';
  for (const name of ['llvm-strip-14', 'llvm-strip']) {
    for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
      if (dir && fs.existsSync(path.join(dir, name))) return path.join(dir, name);
    }
  }
  fail('llvm-strip not found (Debian package llvm): it strips the darwin prebuilds');
}

function isElf(file) {
  const fd = fs.openSync(file, 'r');
  const magic = Buffer.alloc(4);
  fs.readSync(fd, magic, 0, 4, 0);
  fs.closeSync(fd);
  return magic.readUInt32BE(0) === 0x7f454c46;
}

// Fills stage/prebuilds/ from the build folders; returns the targets filled.
// A binary for one architecture fills its target before a universal one does.
function stagePrebuilds(stage, name, buildDirs) {
  const found = [];
  for (const { dir, required } of buildDirs) {
    const products = productFolder(dir, name);
    if (products) {
      found.push({ products, targets: binaryTargets(path.join(products, `${name}.node`)) });
    } else if (required) {
      fail(`${name}.node not found under ${path.join(dir, 'addons', name)} (build it first)`);
    }
  }
  found.sort((a, b) => a.targets.length - b.targets.length);
  const filled = [];
  for (const { products, targets } of found) {
    for (const target of targets.filter((t) => !filled.includes(t))) {
      const destination = path.join(stage, 'prebuilds', target);
      fs.mkdirSync(destination, { recursive: true });
      for (const file of productFiles(products, name)) {
        const copy = path.join(destination, file);
        fs.copyFileSync(path.join(products, file), copy);
        if (isElf(copy)) execFileSync('strip', ['--strip-unneeded', copy]);
        else if (isMachO(copy) && !signedByCodesign(copy)) execFileSync(machOStrip(), ['-x', '-S', copy]);
      }
      filled.push(target);
    }
  }
  return filled.sort();
}

// Writes the package folder of one addon into `stage`; returns the targets
// of its prebuilt binaries.
function stageAddon(stage, name, version, buildDirs) {
  const source = path.join(ROOT, 'addons', name);
  const manifest = JSON.parse(fs.readFileSync(path.join(source, 'package.json'), 'utf8'));
  for (const entry of manifest.files) {
    if (entry.replace(/\/$/, '') === 'prebuilds') continue;
    const from = path.join(source, entry);
    if (!fs.existsSync(from)) fail(`${name}: package.json lists ${entry}, which ${source} lacks`);
    fs.cpSync(from, path.join(stage, entry), { recursive: true, dereference: true });
  }
  const targets = stagePrebuilds(stage, name, buildDirs);
  const { name: packageName, ...rest } = manifest;
  fs.writeFileSync(path.join(stage, 'package.json'),
    `${JSON.stringify({ name: packageName, version, ...rest }, null, 2)}\n`);
  return targets;
}

function main() {
  const options = parseArguments(process.argv.slice(2));
  const version = JSON.parse(fs.readFileSync(path.join(ROOT, 'package.json'), 'utf8')).version;
  const buildDir = path.resolve(process.env.VANTORA_BUILD_DIR || path.join(ROOT, 'build'));
  const problem = releaseBuildProblem(buildDir);
  if (problem) fail(problem);
  const buildDirs = [{ dir: buildDir, required: true },
    ...darwinBuildDirs().map((dir) => ({ dir, required: false }))];
  fs.mkdirSync(options.out, { recursive: true });
  const staged = [];
  try {
    for (const name of options.addons) {
      const entry = { name, stage: fs.mkdtempSync(path.join(os.tmpdir(), `pack-${name}-`)), targets: [] };
      staged.push(entry);
      entry.targets = stageAddon(entry.stage, name, version, buildDirs);
    }
    for (const old of fs.readdirSync(options.out)) {
      if (options.addons.some((name) => old.startsWith(`${name}-`)) && old.endsWith('.tgz')) {
        fs.rmSync(path.join(options.out, old));
      }
    }
    const packed = JSON.parse(execFileSync('npm',
      ['pack', '--json', '--ignore-scripts', '--pack-destination', options.out, ...staged.map((s) => s.stage)],
      { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }));
    packed.forEach((result, i) => {
      const file = path.join(options.out, result.filename);
      const shown = path.relative(process.cwd(), file).startsWith('..') ? file : path.relative(process.cwd(), file);
      console.log(`${shown}  ${(result.size / 1024).toFixed(0)} KiB  prebuilds: ${staged[i].targets.join(', ')}`);
    });
  } finally {
    for (const { stage } of staged) fs.rmSync(stage, { recursive: true, force: true });
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    main();
  } catch (error) {
    console.error(`pack-addons: ${error.message}`);
    process.exitCode = 1;
  }
}
