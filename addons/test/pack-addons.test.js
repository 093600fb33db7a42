'use strict';
// scripts/pack-addons.mjs beyond the Linux build: binaries of the Apple
// cross-build go to prebuilds/darwin-<arch>/ by the architectures their
// Mach-O headers name, and what cannot be packed stops the script with its
// reason. The Apple binaries here are stand-ins that carry only a header.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.join(__dirname, '..', '..');
const VERSION = require('../../package.json').version;
const LINUX = `${process.platform}-${process.arch}`;

const ARM64 = 0x0100000c;
const X86_64 = 0x01000007;

function thinMachO(cpu) {
  const header = Buffer.alloc(64);
  header.writeUInt32LE(0xfeedfacf, 0);
  header.writeUInt32LE(cpu, 4);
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

test('Apple binaries fill darwin-arm64 and darwin-x64 beside the Linux ones', () => {
  // A universal faultguard in one folder, a thin arm64 keywatch (with its
  // libuiohook) in another; the first folder that yields a target fills it.
  const universal = writeFiles(path.join(scratch, 'build-macos'), {
    'addons/faultguard/faultguard.node': universalMachO(ARM64, X86_64),
    'addons/faultguard/CMakeFiles/faultguard.dir/module.cc.o': 'object file',
  });
  const arm64 = writeFiles(path.join(scratch, 'build-macos-arm64'), {
    'addons/keywatch/keywatch/keywatch.node': thinMachO(ARM64),
    'addons/keywatch/keywatch/libuiohook.dylib': thinMachO(ARM64),
    'addons/faultguard/faultguard.node': thinMachO(ARM64),
  });
  const { status, stderr, out } = runPack({ VANTORA_DARWIN_BUILD_DIRS: `${universal}:${arm64}` },
    ['keywatch', 'faultguard']);
  assert.equal(status, 0, stderr);

  assert.deepEqual(prebuiltFiles(path.join(out, `faultguard-${VERSION}.tgz`)), [
    'darwin-arm64/faultguard.node', 'darwin-x64/faultguard.node', `${LINUX}/faultguard.node`,
  ].sort());
  assert.deepEqual(prebuiltFiles(path.join(out, `keywatch-${VERSION}.tgz`)), [
    'darwin-arm64/keywatch.node', 'darwin-arm64/libuiohook.dylib',
    `${LINUX}/keywatch.node`, `${LINUX}/libuiohook.so`,
  ].sort());
  const copied = execFileSync('tar', ['-xzOf', path.join(out, `faultguard-${VERSION}.tgz`),
    'package/prebuilds/darwin-x64/faultguard.node']);
  assert.deepEqual(copied, universalMachO(ARM64, X86_64), 'Mach-O binaries are packed as built');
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
  const oddMac = writeFiles(path.join(scratch, 'build-macos-odd'), {
    'addons/faceprobe/faceprobe.node': 'not a binary at all',
  });
  const cases = [
    { env: { VANTORA_BUILD_DIR: debugBuild }, message: /build-debug is a Debug build, not a release build/ },
    { env: { VANTORA_BUILD_DIR: asanBuild }, message: /build-asan is a sanitizer build/ },
    { env: { VANTORA_BUILD_DIR: emptyBuild }, message: /faceprobe\.node not found under .*build-empty/ },
    { env: { VANTORA_DARWIN_BUILD_DIRS: oddMac }, message: /build-macos-odd\/addons\/faceprobe\/faceprobe\.node: not an ELF or Mach-O/ },
  ];
  for (const { env, message } of cases) {
    const { status, stderr, out } = runPack({ VANTORA_DARWIN_BUILD_DIRS: '', ...env }, ['faceprobe']);
    assert.notEqual(status, 0, `${JSON.stringify(env)} should fail`);
    assert.match(stderr, message);
    assert.deepEqual(fs.readdirSync(out), [], 'no tarball is written');
  }
});
