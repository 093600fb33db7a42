// scripts/pack-addons.mjs beyond the Linux build: binaries of the Apple
// cross-build go to prebuilds/darwin-<arch>/ by the architectures their
// Mach-O headers name, and what cannot be packed stops the script with its
// reason. The Apple binaries here are stand-ins that carry only a header.
// The first test takes its Linux binaries from the normal build; against
// another build (the sanitizer run of the addon tests) it is skipped, saying
// why.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { releaseBuildProblem } from '../../scripts/pack-addons.mjs';

const ROOT = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const VERSION = JSON.parse(fs.readFileSync(path.join(ROOT, 'package.json'), 'utf8')).version;
const LINUX = `${process.platform}-${process.arch}`;
const BUILD_DIR = path.resolve(process.env.VANTORA_BUILD_DIR || path.join(ROOT, 'build'));

const ARM64 = 0x0100000c;
const X86_64 = 0x01000007;

function thinMachO(cpu) {
  const header = Buffer.alloc(64);
  header.writeUInt32LE(0xfeedfacf, 0);
  header.writeUInt32LE(cpu, 4);
  return header;
}

function elfX64() {
  const header = Buffer.alloc(64);
  header.writeUInt32BE(0x7f454c46, 0);
  header[4] = 2; // 64-bit
  header[5] = 1; // little-endian
  header.writeUInt16LE(62, 18); // x86-64
  return header;
}

function universalMachO(...cpus) {
  const header = Buffer.alloc(64 + cpus.length * 20);
  header.writeUInt32BE(0xcafebabe, 0);
  header.writeUInt32BE(cpus.length, 4);
  cpus.forEach((cpu, i) => header.writeUInt32BE(cpu, 8 + i * 20));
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

test('Apple binaries fill darwin-arm64 and darwin-x64 beside the Linux ones',
  { skip: (process.platform !== 'linux' && 'the Linux binaries come from the normal build, not a Linux one here')
      || releaseBuildProblem(BUILD_DIR) || false }, () => {
    // A cross-build folder with one subfolder per architecture and a merged
    // one (faultguard: thin arm64 and universal; keywatch with its libuiohook:
    // thin arm64 only), and a folder named directly with a universal
    // typecatalog. A thin binary fills its target before a universal one.
    const crossBuild = writeFiles(path.join(scratch, 'build-macos'), {
      'arm64/addons/faultguard/faultguard.node': thinMachO(ARM64),
      'arm64/addons/faultguard/CMakeFiles/faultguard.dir/module.cc.o': 'object file',
      'arm64/addons/keywatch/keywatch/keywatch.node': thinMachO(ARM64),
      'arm64/addons/keywatch/keywatch/libuiohook.dylib': thinMachO(ARM64),
      'universal/addons/faultguard/faultguard.node': universalMachO(ARM64, X86_64),
      'notes/readme.txt': 'not a build folder',
    });
    const other = writeFiles(path.join(scratch, 'build-other'), {
      'addons/typecatalog/typecatalog.node': universalMachO(X86_64, ARM64),
    });
    const { status, stderr, out } = runPack({ VANTORA_DARWIN_BUILD_DIRS: `${crossBuild}:${other}` },
      ['keywatch', 'faultguard', 'typecatalog']);
    assert.equal(status, 0, stderr);

    const tarball = (name) => path.join(out, `${name}-${VERSION}.tgz`);
    const packed = (name, file) => execFileSync('tar', ['-xzOf', tarball(name), `package/prebuilds/${file}`]);
    assert.deepEqual(prebuiltFiles(tarball('faultguard')), [
      'darwin-arm64/faultguard.node', 'darwin-x64/faultguard.node', `${LINUX}/faultguard.node`,
    ].sort());
    assert.deepEqual(packed('faultguard', 'darwin-arm64/faultguard.node'), thinMachO(ARM64));
    assert.deepEqual(packed('faultguard', 'darwin-x64/faultguard.node'), universalMachO(ARM64, X86_64),
      'Mach-O binaries are packed as built');
    assert.deepEqual(prebuiltFiles(tarball('keywatch')), [
      'darwin-arm64/keywatch.node', 'darwin-arm64/libuiohook.dylib',
      `${LINUX}/keywatch.node`, `${LINUX}/libuiohook.so`,
    ].sort());
    assert.deepEqual(prebuiltFiles(tarball('typecatalog')), [
      'darwin-arm64/typecatalog.node', 'darwin-x64/typecatalog.node', `${LINUX}/typecatalog.node`,
    ].sort());
  });

test('what cannot be packed stops the script with the reason', () => {
  const debugBuild = writeFiles(path.join(scratch, 'build-debug'), {
    'CMakeCache.txt': 'SANITIZE:STRING=\nCMAKE_BUILD_TYPE:STRING=Debug\n',
  });
  const asanBuild = writeFiles(path.join(scratch, 'build-asan'), {
    'CMakeCache.txt': 'SANITIZE:STRING=address\nCMAKE_BUILD_TYPE:STRING=Debug\n',
  });
  const emptyBuild = writeFiles(path.join(scratch, 'build-empty'), {
    'CMakeCache.txt': 'SANITIZE:STRING=\nCMAKE_BUILD_TYPE:STRING=RelWithDebInfo\n',
  });
  const linuxBuild = writeFiles(path.join(scratch, 'build-linux'), {
    'CMakeCache.txt': 'SANITIZE:STRING=\nCMAKE_BUILD_TYPE:STRING=Release\n',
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
