'use strict';
// Finds and loads an addon's binary. Every addon package carries this file
// beside its index.js (in the repository as a link to addons/load-binary.js).
//
// Places, in order:
//   1. <package>/prebuilds/<platform>-<arch>/<name>.node, the binary a packed
//      package ships for this platform and architecture;
//   2. <build>/<buildSubdir>/<name>.node in the repository's build tree, where
//      <build> is VANTORA_BUILD_DIR or, for a package folder that sits in the
//      repository's addons/ folder, <repo>/build.
// A binary that exists but fails to load (a library it needs is missing, say)
// counts as a failure of that place, and the next one is tried. When none
// loads, the Error names the platform, the architecture and every place with
// what went wrong there.
//
// Before a binary is handed to the system's loader, it and the libraries it
// needs from its own folder (keywatch's libuiohook) are checked: a regular
// file (a FIFO would block the loader), an ELF (Linux) or Mach-O (macOS)
// shared library for this process's architecture, and every part the loader
// maps lying inside the file. The loader maps a truncated library and the
// process dies of SIGBUS at the first touch of a missing page; the check
// turns that, and the loader's vague messages for a foreign architecture,
// into a reason that names the file.
const fs = require('fs');
const path = require('path');

function buildTreeOf(packageDir) {
  if (process.env.VANTORA_BUILD_DIR) return path.resolve(process.env.VANTORA_BUILD_DIR);
  if (path.basename(path.dirname(packageDir)) === 'addons') return path.join(packageDir, '..', '..', 'build');
  return null;
}

// ELF e_machine and Mach-O cputype of the architectures Node names.
const ELF_MACHINES = {
  ia32: { machine: 3, bits: 32 }, x64: { machine: 62, bits: 64 },
  arm: { machine: 40, bits: 32 }, arm64: { machine: 183, bits: 64 },
  ppc64: { machine: 21, bits: 64 }, s390x: { machine: 22, bits: 64 },
  riscv64: { machine: 243, bits: 64 }, loong64: { machine: 258, bits: 64 },
};
const MACHO_CPUS = { x64: 0x01000007, arm64: 0x0100000c };
const elfArchOf = (machine) => Object.keys(ELF_MACHINES).find((arch) => ELF_MACHINES[arch].machine === machine);
const machOArchOf = (cpu) => Object.keys(MACHO_CPUS).find((arch) => MACHO_CPUS[arch] === cpu)
  || `CPU type 0x${cpu.toString(16)}`;

class BinaryProblem extends Error {}
const problem = (message) => new BinaryProblem(message);

// No table or header a loader reads comes near this; a file that claims one
// this large is damaged (and is not read into memory).
const LARGEST_READ = 64 * 1024 * 1024;

// Reads whole ranges of a file that has been checked to be regular; a range
// beyond its end is a truncated file.
class FileReader {
  constructor(fd, size) {
    this.fd = fd;
    this.size = size;
  }

  read(offset, length, what) {
    this.within(offset, length, what);
    if (length > LARGEST_READ) throw problem(`damaged: its ${what} would take ${length} bytes`);
    const buffer = Buffer.alloc(length);
    let done = 0;
    while (done < length) {
      const count = fs.readSync(this.fd, buffer, done, length - done, offset + done);
      if (count === 0) throw problem(`shorter than its size while being read (${offset + done} bytes)`);
      done += count;
    }
    return buffer;
  }

  // Throws unless bytes [offset, offset + length) lie inside the first
  // `end` bytes (the file's, or those of one image in it).
  within(offset, length, what, end = this.size) {
    if (!Number.isSafeInteger(offset + length) || offset + length > end) {
      throw problem(`truncated: it ends at byte ${end}, before the end of its ${what} (bytes ${offset}-${offset + length})`);
    }
  }
}

// Field readers of one file's byte order and word size.
function fieldsOf(littleEndian, bits) {
  const u16 = (b, o) => (littleEndian ? b.readUInt16LE(o) : b.readUInt16BE(o));
  const u32 = (b, o) => (littleEndian ? b.readUInt32LE(o) : b.readUInt32BE(o));
  const u64 = (b, o) => Number(littleEndian ? b.readBigUInt64LE(o) : b.readBigUInt64BE(o));
  return { u16, u32, u64, word: bits === 64 ? u64 : u32 };
}

const PT_LOAD = 1;
const PT_DYNAMIC = 2;
const SHT_NOBITS = 8;
const DT_NEEDED = 1;
const DT_STRTAB = 5;
const DT_STRSZ = 10;

// An ELF shared library for `arch`: header, program and section tables and
// the loaded segments inside the file. Returns the names of the libraries it
// needs (DT_NEEDED).
function checkElf(reader, arch) {
  const ident = reader.read(0, 16, 'identification');
  const bits = ident[4] === 2 ? 64 : ident[4] === 1 ? 32 : 0;
  if (bits === 0 || (ident[5] !== 1 && ident[5] !== 2)) throw problem('not a valid ELF file (unknown class or byte order)');
  const f = fieldsOf(ident[5] === 1, bits);
  const header = reader.read(0, bits === 64 ? 64 : 52, 'ELF header');
  const machine = f.u16(header, 18);
  const expected = ELF_MACHINES[arch];
  if (expected && (machine !== expected.machine || bits !== expected.bits)) {
    const builtFor = elfArchOf(machine);
    throw problem(`built for ${builtFor ? `${builtFor} (ELF machine ${machine}, ${bits}-bit)` : `ELF machine ${machine}, ${bits}-bit`}, `
      + `but this process is ${arch}`);
  }
  if (f.u16(header, 16) !== 3) throw problem('not an ELF shared library (its type is not ET_DYN)');

  const [phoff, shoff] = bits === 64 ? [f.u64(header, 32), f.u64(header, 40)] : [f.u32(header, 28), f.u32(header, 32)];
  const at = bits === 64 ? 54 : 42;
  const [phentsize, phnum, shentsize, shnum] = [f.u16(header, at), f.u16(header, at + 2), f.u16(header, at + 4), f.u16(header, at + 6)];

  if (phnum > 0 && phentsize < (bits === 64 ? 56 : 32)) throw problem('damaged: its program headers are too small');
  if (shnum > 0 && shoff !== 0 && shentsize < (bits === 64 ? 64 : 40)) throw problem('damaged: its section headers are too small');
  const segments = [];
  const programTable = reader.read(phoff, phentsize * phnum, 'program header table');
  for (let i = 0; i < phnum; i += 1) {
    const o = i * phentsize;
    const segment = bits === 64
      ? { type: f.u32(programTable, o), offset: f.u64(programTable, o + 8), vaddr: f.u64(programTable, o + 16), filesz: f.u64(programTable, o + 32) }
      : { type: f.u32(programTable, o), offset: f.u32(programTable, o + 4), vaddr: f.u32(programTable, o + 8), filesz: f.u32(programTable, o + 16) };
    if (segment.type === PT_LOAD || segment.type === PT_DYNAMIC) {
      reader.within(segment.offset, segment.filesz, `segment ${i}`);
    }
    segments.push(segment);
  }
  if (shoff !== 0 && shnum !== 0) {
    const sectionTable = reader.read(shoff, shentsize * shnum, 'section header table');
    for (let i = 0; i < shnum; i += 1) {
      const o = i * shentsize;
      const type = f.u32(sectionTable, o + 4);
      const [offset, size] = bits === 64 ? [f.u64(sectionTable, o + 24), f.u64(sectionTable, o + 32)]
        : [f.u32(sectionTable, o + 16), f.u32(sectionTable, o + 20)];
      if (type !== SHT_NOBITS && type !== 0) reader.within(offset, size, `section ${i}`);
    }
  }

  const dynamic = segments.find((segment) => segment.type === PT_DYNAMIC);
  if (!dynamic) return [];
  const entrySize = bits === 64 ? 16 : 8;
  const entries = reader.read(dynamic.offset, dynamic.filesz - (dynamic.filesz % entrySize), 'dynamic section');
  const needed = [];
  let strtab = null;
  let strsz = 0;
  for (let o = 0; o + entrySize <= entries.length; o += entrySize) {
    const tag = f.word(entries, o);
    const value = f.word(entries, o + entrySize / 2);
    if (tag === 0) break;
    if (tag === DT_NEEDED) needed.push(value);
    if (tag === DT_STRTAB) strtab = value;
    if (tag === DT_STRSZ) strsz = value;
  }
  // The string table is named by its address; the loaded segment that holds
  // it gives its place in the file.
  const holder = segments.find((s) => s.type === PT_LOAD && strtab >= s.vaddr && strtab < s.vaddr + s.filesz);
  if (needed.length === 0 || !holder) return [];
  const strings = reader.read(holder.offset + (strtab - holder.vaddr), strsz, 'dynamic string table');
  return needed.map((offset) => {
    const end = strings.indexOf(0, offset);
    return strings.toString('utf8', offset, end < 0 ? strings.length : end);
  });
}

const MH_MAGIC_64 = 0xfeedfacf;
const LC_SEGMENT_64 = 0x19;
const LC_CODE_SIGNATURE = 0x1d;
const LC_LOAD_DYLIBS = new Set([0xc, 0x80000018, 0x8000001f, 0x80000023]);
const MACHO_DYLIB_TYPES = new Set([6, 8]); // MH_DYLIB, MH_BUNDLE

// One Mach-O image at `base` (the whole file, or a slice of a universal
// file): header, load commands and the segments and signature inside the
// image. Returns the libraries it loads.
function checkMachOImage(reader, base, size, arch) {
  const read = (offset, length, what) => {
    reader.within(base + offset, length, what, base + size);
    return reader.read(base + offset, length, what);
  };
  const within = (offset, length, what) => reader.within(base + offset, length, what, base + size);
  const header = read(0, 32, 'Mach-O header');
  if (header.readUInt32LE(0) !== MH_MAGIC_64) throw problem('not a 64-bit Mach-O image');
  const cpu = header.readUInt32LE(4);
  if (MACHO_CPUS[arch] !== undefined && cpu !== MACHO_CPUS[arch]) {
    throw problem(`built for ${machOArchOf(cpu)}, but this process is ${arch}`);
  }
  if (!MACHO_DYLIB_TYPES.has(header.readUInt32LE(12))) throw problem('not a Mach-O dynamic library or bundle');
  const ncmds = header.readUInt32LE(16);
  const commands = read(32, header.readUInt32LE(20), 'load commands');
  const loads = [];
  for (let i = 0, o = 0; i < ncmds; i += 1) {
    if (o + 8 > commands.length) throw problem('damaged: its load commands run past their declared size');
    const cmd = commands.readUInt32LE(o);
    const cmdsize = commands.readUInt32LE(o + 4);
    if (cmdsize < 8 || o + cmdsize > commands.length) throw problem(`damaged: load command ${i} has a bad size`);
    if (cmd === LC_SEGMENT_64 && cmdsize >= 56) {
      const segment = commands.toString('latin1', o + 8, o + 24).replace(/\0.*$/s, '');
      within(Number(commands.readBigUInt64LE(o + 40)), Number(commands.readBigUInt64LE(o + 48)), `segment ${segment}`);
    } else if (cmd === LC_CODE_SIGNATURE && cmdsize >= 16) {
      within(commands.readUInt32LE(o + 8), commands.readUInt32LE(o + 12), 'code signature');
    } else if (LC_LOAD_DYLIBS.has(cmd) && cmdsize >= 24) {
      const name = commands.toString('utf8', o + commands.readUInt32LE(o + 8), o + cmdsize).replace(/\0.*$/s, '');
      loads.push(name);
    }
    o += cmdsize;
  }
  return loads;
}

// A thin or universal Mach-O file with an image for `arch`. Returns the
// libraries that image loads.
function checkMachO(reader, arch) {
  const magic = reader.read(0, 4, 'header').readUInt32BE(0);
  if (magic !== 0xcafebabe && magic !== 0xcafebabf) return checkMachOImage(reader, 0, reader.size, arch);
  const wide = magic === 0xcafebabf;
  const count = reader.read(4, 4, 'universal header').readUInt32BE(0);
  const entrySize = wide ? 32 : 20;
  const table = reader.read(8, count * entrySize, 'universal architecture table');
  const slices = [];
  for (let i = 0; i < count; i += 1) {
    const o = i * entrySize;
    const slice = wide
      ? { cpu: table.readUInt32BE(o), offset: Number(table.readBigUInt64BE(o + 8)), size: Number(table.readBigUInt64BE(o + 16)) }
      : { cpu: table.readUInt32BE(o), offset: table.readUInt32BE(o + 8), size: table.readUInt32BE(o + 12) };
    reader.within(slice.offset, slice.size, `${machOArchOf(slice.cpu)} slice`);
    slices.push(slice);
  }
  const wanted = slices.find((slice) => slice.cpu === MACHO_CPUS[arch]);
  if (!wanted) {
    const held = slices.map((slice) => machOArchOf(slice.cpu));
    throw problem(`built for ${held.join(', ') || 'no architecture'}, but this process is ${arch}`);
  }
  return checkMachOImage(reader, wanted.offset, wanted.size, arch);
}

// The libraries `file` loads that lie beside it: the bare names of ELF
// (found through the run path $ORIGIN) and the @rpath/ and @loader_path/
// names of Mach-O.
function besideNames(loads) {
  return loads.map((name) => name.replace(/^@(rpath|loader_path)\//, ''))
    .filter((name) => name !== '' && !name.includes('/'));
}

// Checks that `file` can be handed to the system's loader on `platform` and
// `arch`, and so the libraries beside it that it loads. Throws an Error
// naming the file and the reason.
function checkBinary(file, { platform = process.platform, arch = process.arch } = {}, seen = new Set()) {
  if (platform !== 'linux' && platform !== 'darwin') return;
  seen.add(file);
  let fd;
  try {
    // Non-blocking: opening a FIFO for reading would wait for a writer.
    fd = fs.openSync(file, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
  } catch (error) {
    throw new Error(`${file}: cannot be opened (${error.code || error.message})`);
  }
  let loads;
  try {
    const stat = fs.fstatSync(fd);
    if (!stat.isFile()) throw problem('not a regular file');
    const reader = new FileReader(fd, stat.size);
    const magic = reader.read(0, 4, 'header');
    const isElf = magic.readUInt32BE(0) === 0x7f454c46;
    const isMachO = [0xfeedfacf, 0xcafebabe, 0xcafebabf].includes(magic.readUInt32LE(0))
      || [0xcafebabe, 0xcafebabf].includes(magic.readUInt32BE(0));
    if (platform === 'linux') {
      if (!isElf) throw problem(isMachO ? 'a Mach-O (macOS) binary, not an ELF shared library' : 'not an ELF shared library');
      loads = checkElf(reader, arch);
    } else {
      if (!isMachO) throw problem(isElf ? 'an ELF (Linux) binary, not a Mach-O library' : 'not a Mach-O library');
      loads = checkMachO(reader, arch);
    }
  } catch (error) {
    if (error instanceof BinaryProblem) throw new Error(`${file}: ${error.message}`);
    throw error;
  } finally {
    fs.closeSync(fd);
  }
  for (const name of besideNames(loads)) {
    const library = path.join(path.dirname(file), name);
    if (!seen.has(library) && fs.existsSync(library)) {
      try {
        checkBinary(library, { platform, arch }, seen);
      } catch (error) {
        throw new Error(`needs ${name} beside it, which cannot be loaded: ${error.message}`);
      }
    }
  }
}

function loadBinary(packageDir, name, buildSubdir) {
  const target = `${process.platform}-${process.arch}`;
  const places = [path.join(packageDir, 'prebuilds', target, `${name}.node`)];
  const buildDir = buildTreeOf(packageDir);
  if (buildDir) places.push(path.join(buildDir, buildSubdir, `${name}.node`));

  const failures = [];
  for (const file of places) {
    if (!fs.existsSync(file)) {
      failures.push(`${file}: not found`);
      continue;
    }
    try {
      checkBinary(file);
      return require(file);
    } catch (error) {
      failures.push(error.message.startsWith(`${file}: `) ? error.message : `${file}: ${error.message}`);
    }
  }
  if (!buildDir) failures.push('the build tree: VANTORA_BUILD_DIR is not set');
  throw new Error(`${name}: no binary for ${target} could be loaded. `
    + `Looked in:\n  ${failures.join('\n  ')}`);
}

module.exports = loadBinary;
// For tests of the check itself.
module.exports.checkBinary = checkBinary;
