// scripts/pack-addons.mjs beyond the Linux build: binaries of the Apple
// cross-build go to prebuilds/darwin-<arch>/ by the architectures their
// Mach-O headers name, stripped of local symbols with their linker signature
// redone (a codesign signature is left alone), and what cannot be packed
// stops the script with its reason. The Apple binaries here are small
// libraries linked by the cross-build's Zig; without Zig (installed by
// macos-cross-build/cross-build.sh) those tests are skipped, saying why. They
// take their Linux binaries from the normal build; against another build
// (the sanitizer run of the addon tests) they are skipped too.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import crypto from 'node:crypto';
import { releaseBuildProblem } from '../../scripts/pack-addons.mjs';

const ROOT = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const VERSION = JSON.parse(fs.readFileSync(path.join(ROOT, 'package.json'), 'utf8')).version;
const LINUX = `${process.platform}-${process.arch}`;
const BUILD_DIR = path.resolve(process.env.VANTORA_BUILD_DIR || path.join(ROOT, 'build'));

const ZIG = process.env.VANTORA_ZIG || path.join(ROOT, '.tools', 'zig', 'ziglang', 'zig');
const llvmTool = (name) => [`${name}-14`, name].find((tool) => spawnSync(tool, ['--version']).status === 0);
const LIPO = llvmTool('llvm-lipo');
const NM = llvmTool('llvm-nm');
const appleProblem = !fs.existsSync(ZIG) ? `no Zig at ${ZIG} (macos-cross-build/cross-build.sh installs it)`
  : !LIPO || !NM ? 'llvm-lipo or llvm-nm missing (Debian package llvm)' : false;

// A small Mach-O library with a local function, linked for one
// architecture (arm64: with the linker's ad-hoc signature) or both.
const machOCache = new Map();
function machO(...arches) {
  const key = arches.join('+');
  if (!machOCache.has(key)) {
    const dir = fs.mkdtempSync(path.join(scratch, 'macho-'));
    const source = path.join(dir, 'library.c');
    fs.writeFileSync(source, '__attribute__((noinline)) static int helper(int x) { return x * 3; }\n' +
      'int entry(int x) { return helper(x) + 1; }\n');
    const slices = arches.map((arch) => {
      const out = path.join(dir, `${arch}.dylib`);
      execFileSync(ZIG, ['cc', '-target', `${arch === 'arm64' ? 'aarch64' : 'x86_64'}-macos.13.0`, '-shared', '-g',
        '-O1', source, '-o', out], { cwd: dir });
      return out;
    });
    const result = path.join(dir, 'library.dylib');
    if (slices.length === 1) fs.copyFileSync(slices[0], result);
    else execFileSync(LIPO, ['-create', ...slices, '-output', result]);
    machOCache.set(key, fs.readFileSync(result));
  }
  return machOCache.get(key);
}

function localSymbols(file) {
  return execFileSync(NM, ['--arch=all', file], { encoding: 'utf8' }).split('\n')
    .filter((line) => / [tdbs] /.test(line)).length;
}

// Whether a thin arm64 Mach-O file's code signature still matches its pages.
function signatureHolds(data) {
  let command = 32;
  for (let i = 0; i < data.readUInt32LE(16); i += 1) {
    if (data.readUInt32LE(command) === 0x1d) {
      const blob = data.readUInt32LE(command + 8);
      const directory = blob + data.readUInt32BE(blob + 16);
      const [hashOffset, slots, limit] = [16, 28, 32].map((at) => data.readUInt32BE(directory + at));
      const [hashSize, pageShift] = [data[directory + 36], data[directory + 39]];
      if (limit !== blob) return false;
      for (let page = 0; page < slots; page += 1) {
        const from = page << pageShift;
        const digest = crypto.createHash('sha256').update(data.subarray(from, Math.min(from + (1 << pageShift), limit)))
          .digest().subarray(0, hashSize);
        const stored = data.subarray(directory + hashOffset + page * hashSize, directory + hashOffset + (page + 1) * hashSize);
        if (!digest.equals(stored)) return false;
      }
      return true;
    }
    command += data.readUInt32LE(command + 4);
  }
  return false;
}

function elfX64() {
  const header = Buffer.alloc(64);
  header.writeUInt32BE(0x7f454c46, 0);
  header[4] = 2; // 64-bit
  header[5] = 1; // little-endian
  header.writeUInt16LE(62, 18); // x86-64
  return header;
}

let scratch;

function writeFiles(dir, files) {
  for (const [file, content] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, file)), { recursive: true });
    fs.writeFileSync(path.join(dir, file), content);
  }
  return dir;
}

function runPack(env, addons) {
  const out = fs.mkdtempSync(path.join(scratch, 'dist-'));
  const result = spawnSync(process.execPath, [path.join(ROOT, 'scripts', 'pack-addons.mjs'), '--out', out, ...addons],
    { env: { ...process.env, ...env }, encoding: 'utf8' });
  return { ...result, out };
}

const prebuiltFiles = (tarball) => execFileSync('tar', ['-tzf', tarball], { encoding: 'utf8' })
  .split('\n').filter((entry) => entry.startsWith('package/prebuilds/'))
  .map((entry) => entry.slice('package/prebuilds/'.length)).sort();

before(() => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'pack-addons-'));
});

after(() => fs.rmSync(scratch, { recursive: true, force: true }));

test('Apple binaries fill darwin-arm64 and darwin-x64 beside the Linux ones, stripped',
  { skip: (process.platform !== 'linux' && 'the Linux binaries come from the normal build, not a Linux one here')
      || releaseBuildProblem(BUILD_DIR) || appleProblem }, () => {
    // A cross-build folder with one subfolder per architecture and a merged
    // one (faultguard: thin arm64 and universal; keywatch with its libuiohook:
    // thin arm64 only), and a folder named directly with a universal
    // typecatalog. A thin binary fills its target before a universal one.
    const crossBuild = writeFiles(path.join(scratch, 'build-macos'), {
      'arm64/addons/faultguard/faultguard.node': machO('arm64'),
      'arm64/addons/faultguard/CMakeFiles/faultguard.dir/module.cc.o': 'object file',
      'arm64/addons/keywatch/keywatch/keywatch.node': machO('arm64'),
      'arm64/addons/keywatch/keywatch/libuiohook.dylib': machO('arm64'),
      'universal/addons/faultguard/faultguard.node': machO('arm64', 'x86_64'),
      'notes/readme.txt': 'not a build folder',
    });
    const other = writeFiles(path.join(scratch, 'build-other'), {
      'addons/typecatalog/typecatalog.node': machO('x86_64', 'arm64'),
    });
    const { status, stderr, out } = runPack({ VANTORA_DARWIN_BUILD_DIRS: `${crossBuild}:${other}` },
      ['keywatch', 'faultguard', 'typecatalog']);
    assert.equal(status, 0, stderr);

    const tarball = (name) => path.join(out, `${name}-${VERSION}.tgz`);
    const packed = (name, file) => execFileSync('tar', ['-xzOf', tarball(name), `package/prebuilds/${file}`]);
    const packedFile = (name, file) => {
      const copy = path.join(fs.mkdtempSync(path.join(scratch, 'packed-')), path.basename(file));
      fs.writeFileSync(copy, packed(name, file));
      return copy;
    };
    assert.deepEqual(prebuiltFiles(tarball('faultguard')), [
      'darwin-arm64/faultguard.node', 'darwin-x64/faultguard.node', `${LINUX}/faultguard.node`,
    ].sort());
    const built = path.join(crossBuild, 'universal/addons/faultguard/faultguard.node');
    assert.ok(localSymbols(built) > 0, 'the built library has local symbols');
    for (const file of ['darwin-arm64/faultguard.node', 'darwin-x64/faultguard.node']) {
      const copy = packedFile('faultguard', file);
      assert.equal(localSymbols(copy), 0, `${file}: local symbols stripped`);
    }
    assert.ok(packed('faultguard', 'darwin-arm64/faultguard.node').length < machO('arm64').length,
      'stripped smaller than built');
    assert.ok(signatureHolds(packed('faultguard', 'darwin-arm64/faultguard.node')),
      'the arm64 library keeps a code signature that matches its stripped pages');
    assert.deepEqual(prebuiltFiles(tarball('keywatch')), [
      'darwin-arm64/keywatch.node', 'darwin-arm64/libuiohook.dylib',
      `${LINUX}/keywatch.node`, `${LINUX}/libuiohook.so`,
    ].sort());
    assert.deepEqual(prebuiltFiles(tarball('typecatalog')), [
      'darwin-arm64/typecatalog.node', 'darwin-x64/typecatalog.node', `${LINUX}/typecatalog.node`,
    ].sort());
  });

test('a Mach-O binary signed by codesign is packed as built', { skip: releaseBuildProblem(BUILD_DIR) || appleProblem },
  () => {
    // The linker's signature with its CS_LINKER_SIGNED flag cleared reads as
    // one codesign made: stripping would break it.
    const signed = Buffer.from(machO('arm64'));
    let command = 32;
    for (let i = 0; i < signed.readUInt32LE(16); i += 1) {
      if (signed.readUInt32LE(command) === 0x1d) {
        const blob = signed.readUInt32LE(command + 8);
        const directory = blob + signed.readUInt32BE(blob + 16);
        signed.writeUInt32BE(signed.readUInt32BE(directory + 12) & ~0x20000, directory + 12);
      }
      command += signed.readUInt32LE(command + 4);
    }
    const crossBuild = writeFiles(path.join(scratch, 'build-macos-signed'), {
      'arm64/addons/faultguard/faultguard.node': signed,
    });
    const { status, stderr, out } = runPack({ VANTORA_DARWIN_BUILD_DIRS: crossBuild }, ['faultguard']);
    assert.equal(status, 0, stderr);
    const packed = execFileSync('tar', ['-xzOf', path.join(out, `faultguard-${VERSION}.tgz`),
      'package/prebuilds/darwin-arm64/faultguard.node']);
    assert.deepEqual(packed, signed);
  });

test('what cannot be packed stops the script with the reason', () => {
  const debugBuild = writeFiles(path.join(scratch, 'build-debug'), {
    'CMakeCache.txt': 'VANTORA_SANITIZE:STRING=\nCMAKE_BUILD_TYPE:STRING=Debug\n',
  });
  const asanBuild = writeFiles(path.join(scratch, 'build-asan'), {
    'CMakeCache.txt': 'VANTORA_SANITIZE:STRING=address\nCMAKE_BUILD_TYPE:STRING=Debug\n',
  });
  const emptyBuild = writeFiles(path.join(scratch, 'build-empty'), {
    'CMakeCache.txt': 'VANTORA_SANITIZE:STRING=\nCMAKE_BUILD_TYPE:STRING=RelWithDebInfo\n',
  });
  const linuxBuild = writeFiles(path.join(scratch, 'build-linux'), {
    'CMakeCache.txt': 'VANTORA_SANITIZE:STRING=\nCMAKE_BUILD_TYPE:STRING=Release\n',
    'addons/faceprobe/faceprobe.node': elfX64(),
  });
  const oddMac = writeFiles(path.join(scratch, 'build-macos-odd'), {
    'addons/faceprobe/faceprobe.node': 'not a binary at all',
  });
  const cases = [
    { env: { VANTORA_BUILD_DIR: debugBuild }, message: /build-debug is a Debug build, not a release build/ },
    { env: { VANTORA_BUILD_DIR: asanBuild }, message: /build-asan is a sanitizer build/ },
    { env: { VANTORA_BUILD_DIR: emptyBuild }, message: /faceprobe\.node not found under .*build-empty/ },
    { env: { VANTORA_BUILD_DIR: linuxBuild, VANTORA_DARWIN_BUILD_DIRS: oddMac }, message: /build-macos-odd\/addons\/faceprobe\/faceprobe\.node: not an ELF or Mach-O/ },
  ];
  for (const { env, message } of cases) {
    const { status, stderr, out } = runPack({ VANTORA_DARWIN_BUILD_DIRS: '', ...env }, ['faceprobe']);
    assert.notEqual(status, 0, `${JSON.stringify(env)} should fail`);
    assert.match(stderr, message);
    assert.deepEqual(fs.readdirSync(out), [], 'no tarball is written');
  }
});
