// The check the addons' loader (addons/load-binary.js) makes before it hands
// a binary to the system's loader, for the macOS prebuilt binaries: small
// Mach-O files made here (thin and universal, whole, cut short, for another
// architecture), and the products of the Apple cross-build when it has run.
// The Linux binaries are checked end to end by packed-addons.test.mjs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const { checkBinary } = require('../load-binary.js');

const ROOT = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const ARM64 = 0x0100000c;
const X86_64 = 0x01000007;

// A 64-bit Mach-O dynamic library: its segments as [file offset, size], the
// libraries it loads, an optional code signature [offset, size]; padded to
// `size` bytes.
function machO({ cpu = ARM64, segments = [[0, 0x1000]], loads = [], signature, size = 0x1000 } = {}) {
  const commands = [];
  for (const [fileoff, filesize] of segments) {
    const command = Buffer.alloc(72);
    command.writeUInt32LE(0x19, 0); // LC_SEGMENT_64
    command.writeUInt32LE(72, 4);
    command.write('__TEXT', 8, 'latin1');
    command.writeBigUInt64LE(BigInt(fileoff), 40);
    command.writeBigUInt64LE(BigInt(filesize), 48);
    commands.push(command);
  }
  for (const name of loads) {
    const command = Buffer.alloc(Math.ceil((24 + name.length + 1) / 8) * 8);
    command.writeUInt32LE(0xc, 0); // LC_LOAD_DYLIB
    command.writeUInt32LE(command.length, 4);
    command.writeUInt32LE(24, 8);
    command.write(name, 24, 'utf8');
    commands.push(command);
  }
  if (signature) {
    const command = Buffer.alloc(16);
    command.writeUInt32LE(0x1d, 0); // LC_CODE_SIGNATURE
    command.writeUInt32LE(16, 4);
    command.writeUInt32LE(signature[0], 8);
    command.writeUInt32LE(signature[1], 12);
    commands.push(command);
  }
  const body = Buffer.concat(commands);
  const header = Buffer.alloc(32);
  header.writeUInt32LE(0xfeedfacf, 0);
  header.writeUInt32LE(cpu, 4);
  header.writeUInt32LE(6, 12); // MH_DYLIB
  header.writeUInt32LE(commands.length, 16);
  header.writeUInt32LE(body.length, 20);
  const image = Buffer.concat([header, body]);
  return Buffer.concat([image, Buffer.alloc(Math.max(0, size - image.length))]);
}

// A universal file holding `images`, each at a 4 KiB boundary.
function universal(...images) {
  const table = Buffer.alloc(8 + images.length * 20);
  table.writeUInt32BE(0xcafebabe, 0);
  table.writeUInt32BE(images.length, 4);
  const parts = [];
  let offset = 0x1000;
  images.forEach((image, i) => {
    table.writeUInt32BE(image.readUInt32LE(4), 8 + i * 20);
    table.writeUInt32BE(offset, 8 + i * 20 + 8);
    table.writeUInt32BE(image.length, 8 + i * 20 + 12);
    table.writeUInt32BE(12, 8 + i * 20 + 16);
    parts.push({ offset, image });
    offset += Math.ceil(image.length / 0x1000) * 0x1000;
  });
  const file = Buffer.alloc(offset);
  table.copy(file);
  for (const part of parts) part.image.copy(file, part.offset);
  return file;
}

const elf = () => {
  const header = Buffer.alloc(64);
  header.writeUInt32BE(0x7f454c46, 0);
  header[4] = 2;
  header[5] = 1;
  header.writeUInt16LE(3, 16);
  header.writeUInt16LE(62, 18);
  return header;
};

let scratch;
before(() => { scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'load-binary-')); });
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// Writes `files` (name: content) into a folder of their own; returns it.
function folderWith(files) {
  const dir = fs.mkdtempSync(path.join(scratch, 'case-'));
  for (const [name, content] of Object.entries(files)) {
    if (content === 'fifo') execFileSync('mkfifo', [path.join(dir, name)]);
    else fs.writeFileSync(path.join(dir, name), content);
  }
  return dir;
}

// The outcome of the check of `<folder>/addon.node`: 'ok', or the reason
// with the folder's path written as <dir>.
function outcome(files, arch) {
  const dir = folderWith(files);
  try {
    checkBinary(path.join(dir, 'addon.node'), { platform: 'darwin', arch });
    return 'ok';
  } catch (error) {
    return error.message.split(dir).join('<dir>');
  }
}

const cases = [
  ['a thin arm64 library', { 'addon.node': machO() }, 'arm64', 'ok'],
  ['a thin arm64 library in an x64 process', { 'addon.node': machO() }, 'x64',
    '<dir>/addon.node: built for arm64, but this process is x64'],
  ['a segment cut short', { 'addon.node': machO({ segments: [[0, 0x1000], [0x1000, 0x4000]], size: 0x2000 }) }, 'arm64',
    '<dir>/addon.node: truncated: it ends at byte 8192, before the end of its segment __TEXT (bytes 4096-20480)'],
  ['a code signature cut short', { 'addon.node': machO({ signature: [0xf00, 0x200] }) }, 'arm64',
    '<dir>/addon.node: truncated: it ends at byte 4096, before the end of its code signature (bytes 3840-4352)'],
  ['the load commands cut short', { 'addon.node': machO().subarray(0, 60) }, 'arm64',
    '<dir>/addon.node: truncated: it ends at byte 60, before the end of its load commands (bytes 32-104)'],
  ['a universal library, arm64 slice', { 'addon.node': universal(machO({ cpu: X86_64 }), machO()) }, 'arm64', 'ok'],
  ['a universal library, x64 slice', { 'addon.node': universal(machO({ cpu: X86_64 }), machO()) }, 'x64', 'ok'],
  ['a universal library cut short', { 'addon.node': universal(machO({ cpu: X86_64 }), machO()).subarray(0, 0x2800) }, 'arm64',
    '<dir>/addon.node: truncated: it ends at byte 10240, before the end of its arm64 slice (bytes 8192-12288)'],
  ['a universal library without this architecture', { 'addon.node': universal(machO({ cpu: X86_64 })) }, 'arm64',
    '<dir>/addon.node: built for x64, but this process is arm64'],
  ['an ELF file', { 'addon.node': elf() }, 'arm64', '<dir>/addon.node: an ELF (Linux) binary, not a Mach-O library'],
  ['a FIFO', { 'addon.node': 'fifo' }, 'arm64', '<dir>/addon.node: not a regular file'],
  ['an empty file', { 'addon.node': '' }, 'arm64',
    '<dir>/addon.node: truncated: it ends at byte 0, before the end of its header (bytes 0-4)'],
  ['a library beside it, whole', {
    'addon.node': machO({ loads: ['@rpath/libuiohook.dylib', '/usr/lib/libSystem.B.dylib'] }),
    'libuiohook.dylib': machO(),
  }, 'arm64', 'ok'],
  ['a library beside it, cut short', {
    'addon.node': machO({ loads: ['@rpath/libuiohook.dylib'] }),
    'libuiohook.dylib': machO({ segments: [[0, 0x2000]] }),
  }, 'arm64', 'needs libuiohook.dylib beside it, which cannot be loaded: '
    + '<dir>/libuiohook.dylib: truncated: it ends at byte 4096, before the end of its segment __TEXT (bytes 0-8192)'],
  ['a library beside it for another architecture', {
    'addon.node': machO({ loads: ['@loader_path/libuiohook.dylib'] }),
    'libuiohook.dylib': machO({ cpu: X86_64 }),
  }, 'arm64', 'needs libuiohook.dylib beside it, which cannot be loaded: '
    + '<dir>/libuiohook.dylib: built for x64, but this process is arm64'],
];

test('Mach-O binaries: whole ones pass; cut short, foreign or not a library, the reason names the file', async (t) => {
  for (const [name, files, arch, expected] of cases) {
    await t.test(name, () => assert.equal(outcome(files, arch), expected));
  }
});

// The cross-build's universal products, where the test command has made
// them: each passes for both architectures, and fails once cut short.
const crossBuild = path.join(ROOT, 'build-macos', 'universal', 'addons');
const products = fs.existsSync(crossBuild)
  ? fs.readdirSync(crossBuild, { recursive: true }).filter((file) => file.endsWith('.node')).map((file) => path.join(crossBuild, file))
  : [];

test('the Apple cross-build\'s addons pass, and fail once cut short',
  { skip: products.length === 0 && 'no Apple cross-build here (macos-cross-build/cross-build.sh)' }, () => {
    for (const product of products) {
      for (const arch of ['arm64', 'x64']) {
        assert.doesNotThrow(() => checkBinary(product, { platform: 'darwin', arch }), `${product} for ${arch}`);
      }
      const dir = fs.mkdtempSync(path.join(scratch, 'product-'));
      for (const file of fs.readdirSync(path.dirname(product))) {
        const from = path.join(path.dirname(product), file);
        if (fs.statSync(from).isFile()) fs.copyFileSync(from, path.join(dir, file));
      }
      const copy = path.join(dir, path.basename(product));
      fs.truncateSync(copy, Math.floor(fs.statSync(copy).size * 0.9));
      assert.throws(() => checkBinary(copy, { platform: 'darwin', arch: 'arm64' }),
        (error) => error.message.startsWith(`${copy}: truncated: `));
    }
  });
