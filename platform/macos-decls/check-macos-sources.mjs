#!/usr/bin/env node
// Compiles every Apple-only source of the project with clang in syntax-only
// mode against the declaration stand-ins in ./include, so that a typo, a
// wrong argument type, a missed protocol method or a missed override in code
// that only a Mac builds fails here, naming the file and line.
//
// Usage:
//   node check-macos-sources.mjs [options] [files...]
//
//   --source-root DIR   tree to search (default: the repository this script is in)
//   --build-dir DIR     a configured build whose compile_commands.json gives
//                       include paths and definitions (optional)
//   --clang PATH        clang++ driver (default: $MACOS_CHECK_CLANG or clang++)
//   --isystem DIR       extra system include folder (repeatable)
//   --jobs N            compilers run at once (default 2)
//   --only DIR          search only this folder (repeatable; default: all)
//   --list              print what would be checked and how, then exit
//   files...            check exactly these files instead of searching
//
// Which files are checked, and how, is described in README.md beside this
// script. Exit status: 0 when every file compiles cleanly, 1 when any file
// has a diagnostic, 2 on bad usage or when clang cannot be run.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const scriptDir = path.dirname(fileURLToPath(import.meta.url));
// What Zig brings for a Mac target (C library, dispatch, objc, os), for this
// Linux-target check.
const standInRoot = path.join(scriptDir, 'include');
// The stand-in SDK the cross-build uses too: framework headers, os/log.h.
const sdkRoot = path.join(scriptDir, 'SDK');
const sdkInclude = path.join(sdkRoot, 'usr', 'include');
const sdkFrameworks = path.join(sdkRoot, 'System', 'Library', 'Frameworks');

const SOURCE_EXTENSIONS = new Set(['.mm', '.m', '.c', '.cc', '.cpp', '.cxx']);
const OBJC_EXTENSIONS = new Set(['.mm', '.m']);
// A path component containing one of these words marks the file Apple-only.
const APPLE_NAME = /macos|apple|darwin/i;
// Folders never searched: dependencies, build trees, version control.
const SKIPPED_DIR_NAMES = new Set([
  '.git', '.tools', 'node_modules', 'third_party', 'third-party', 'thirdparty', 'vendor', 'external', 'deps',
]);
const APPLE_LINES = /^\s*#\s*(if|ifdef|elif)\b.*\b__APPLE__\b/m;

function parseArguments(argv) {
  const options = {
    sourceRoot: path.resolve(scriptDir, '..', '..'),
    buildDir: null,
    clang: process.env.MACOS_CHECK_CLANG || 'clang++',
    isystem: [],
    jobs: 2,
    only: [],
    list: false,
    files: [],
  };
  const takeValue = (i, name) => {
    if (i + 1 >= argv.length) throw new UsageError(`${name} needs a value`);
    return argv[i + 1];
  };
  for (let i = 0; i < argv.length; ++i) {
    const arg = argv[i];
    switch (arg) {
      case '--source-root': options.sourceRoot = path.resolve(takeValue(i, arg)); ++i; break;
      case '--build-dir': options.buildDir = path.resolve(takeValue(i, arg)); ++i; break;
      case '--clang': options.clang = takeValue(i, arg); ++i; break;
      case '--isystem': options.isystem.push(path.resolve(takeValue(i, arg))); ++i; break;
      case '--jobs': {
        const jobs = Number.parseInt(takeValue(i, arg), 10);
        if (!(jobs >= 1)) throw new UsageError('--jobs needs a positive number');
        options.jobs = jobs;
        ++i;
        break;
      }
      case '--only': options.only.push(path.resolve(takeValue(i, arg))); ++i; break;
      case '--list': options.list = true; break;
      default:
        if (arg.startsWith('--')) throw new UsageError(`unknown option ${arg}`);
        options.files.push(path.resolve(arg));
    }
  }
  return options;
}

class UsageError extends Error {}

// ---------------------------------------------------------------------------
// Finding the Apple-only sources

function isBuildDirName(name) {
  return name === 'build' || name.startsWith('build-') || name.startsWith('cmake-build');
}

// Folders of this checker that hold sources which must not be picked up by
// the search: the stand-ins (headers only) and the deliberately broken
// fixtures of its own tests.
function isExcludedDir(relative) {
  const normalized = relative.split(path.sep).join('/');
  return normalized === 'platform/macos-decls/include' || normalized === 'platform/macos-decls/test' ||
    normalized === 'platform/macos-decls/SDK';
}

// Folders the search descends into.
function isSearchedDir(root, dir) {
  const name = path.basename(dir);
  return !SKIPPED_DIR_NAMES.has(name) && !isBuildDirName(name) && !isExcludedDir(path.relative(root, dir));
}

function walk(root) {
  const found = [];
  const visit = (dir) => {
    let entries;
    try {
      entries = fs.readdirSync(dir, { withFileTypes: true });
    } catch {
      return;
    }
    entries.sort((a, b) => a.name.localeCompare(b.name));
    for (const entry of entries) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) {
        if (isSearchedDir(root, full)) visit(full);
      } else if (entry.isFile()) {
        found.push(full);
      }
    }
  };
  visit(root);
  return found;
}

// Source files named literally inside if(APPLE) branches of a CMakeLists.txt
// (or the else() branch of if(NOT APPLE)). Variables and globs are not
// followed: Apple-only files are expected to carry an Apple name as well.
export function appleOnlyFilesInCMake(cmakeText, cmakeDir) {
  const files = [];
  const stack = []; // one entry per open if(): is the current branch Apple-only?
  const text = cmakeText.replace(/#[^\n]*/g, '');
  const commandPattern = /\b(if|elseif|else|endif)\s*\(([^)]*)\)|([^\s()"]+\.(?:mm|m|c|cc|cpp|cxx))\b/gi;
  const insideApple = () => stack.some((frame) => frame.apple);
  let match;
  while ((match = commandPattern.exec(text)) !== null) {
    const command = match[1] ? match[1].toLowerCase() : null;
    const condition = (match[2] || '').trim();
    if (command === 'if') {
      stack.push({ apple: conditionIsApple(condition), negated: conditionIsNotApple(condition) });
    } else if (command === 'elseif') {
      if (stack.length) stack[stack.length - 1] = { apple: conditionIsApple(condition), negated: false };
    } else if (command === 'else') {
      if (stack.length) {
        const frame = stack[stack.length - 1];
        stack[stack.length - 1] = { apple: frame.negated, negated: false };
      }
    } else if (command === 'endif') {
      stack.pop();
    } else if (match[3] && insideApple()) {
      const name = match[3];
      if (name.includes('${') || name.includes('$<')) continue;
      files.push(path.resolve(cmakeDir, name));
    }
  }
  return files;
}

function conditionIsApple(condition) {
  return /^APPLE$/.test(condition) || /^APPLE\s+AND\b/.test(condition) || /\bAND\s+APPLE$/.test(condition);
}

function conditionIsNotApple(condition) {
  return /^NOT\s+APPLE$/.test(condition);
}

// Objective-C sources, and sources with an Apple word in their path below
// the source root, are built only on Apple platforms.
function isAppleByName(file, sourceRoot) {
  return OBJC_EXTENSIONS.has(path.extname(file)) || APPLE_NAME.test(path.relative(sourceRoot, file));
}

// Every source to check, each with the way to compile it:
//   kind 'apple'  - built only on Apple platforms
//   kind 'lines'  - built everywhere, with lines only Apple platforms compile
export function discoverSources(sourceRoot) {
  const all = walk(sourceRoot);
  const chosen = new Map();
  for (const file of all) {
    if (SOURCE_EXTENSIONS.has(path.extname(file)) && isAppleByName(file, sourceRoot)) chosen.set(file, 'apple');
  }
  for (const file of all) {
    if (path.basename(file) !== 'CMakeLists.txt') continue;
    const listed = appleOnlyFilesInCMake(fs.readFileSync(file, 'utf8'), path.dirname(file));
    for (const source of listed) {
      if (fs.existsSync(source) && !isExcludedDir(path.relative(sourceRoot, path.dirname(source)))) {
        chosen.set(source, 'apple');
      }
    }
  }
  for (const file of all) {
    if (chosen.has(file) || !SOURCE_EXTENSIONS.has(path.extname(file))) continue;
    if (APPLE_LINES.test(fs.readFileSync(file, 'utf8'))) chosen.set(file, 'lines');
  }
  return [...chosen.entries()]
    .map(([file, kind]) => ({ file, kind }))
    .sort((a, b) => a.file.localeCompare(b.file));
}

// ---------------------------------------------------------------------------
// Include paths and definitions

// The -I, -isystem and -D flags of one compile command.
function flagsOfCommand(entry) {
  const args = entry.arguments ?? splitCommand(entry.command);
  const flags = [];
  for (let i = 1; i < args.length; ++i) {
    const arg = args[i];
    const resolveIn = (p) => path.resolve(entry.directory, p);
    if (arg === '-I' || arg === '-isystem' || arg === '-iquote') {
      flags.push([arg, resolveIn(args[++i])]);
    } else if (arg.startsWith('-I')) {
      flags.push(['-I', resolveIn(arg.slice(2))]);
    } else if (arg.startsWith('-isystem')) {
      flags.push(['-isystem', resolveIn(arg.slice('-isystem'.length))]);
    } else if (arg === '-D') {
      flags.push(['-D', args[++i]]);
    } else if (arg.startsWith('-D')) {
      flags.push(['-D', arg.slice(2)]);
    }
  }
  return flags;
}

function splitCommand(command) {
  const args = [];
  let current = '';
  let quote = null;
  let pending = false;
  for (let i = 0; i < command.length; ++i) {
    const c = command[i];
    if (quote) {
      if (c === quote) quote = null;
      else if (c === '\\' && quote === '"' && i + 1 < command.length) current += command[++i];
      else current += c;
    } else if (c === '"' || c === "'") {
      quote = c;
      pending = true;
    } else if (c === '\\' && i + 1 < command.length) {
      current += command[++i];
      pending = true;
    } else if (/\s/.test(c)) {
      if (pending || current) args.push(current);
      current = '';
      pending = false;
    } else {
      current += c;
    }
  }
  if (pending || current) args.push(current);
  return args;
}

function loadCompileCommands(buildDir) {
  if (!buildDir) return [];
  const file = path.join(buildDir, 'compile_commands.json');
  if (!fs.existsSync(file)) return [];
  return JSON.parse(fs.readFileSync(file, 'utf8')).map((entry) => ({
    file: path.resolve(entry.directory, entry.file),
    flags: flagsOfCommand(entry),
  }));
}

function isInside(dir, file) {
  const relative = path.relative(dir, file);
  return relative !== '' && !relative.startsWith('..') && !path.isAbsolute(relative);
}

// Every folder named include/ in the project (outside dependencies, build
// trees and the stand-ins): the last place a project header is looked for.
const includeDirsByRoot = new Map();
function projectIncludeDirs(sourceRoot) {
  if (!includeDirsByRoot.has(sourceRoot)) {
    const dirs = [];
    const visit = (dir, depth) => {
      if (depth > 4) return;
      let entries;
      try {
        entries = fs.readdirSync(dir, { withFileTypes: true });
      } catch {
        return;
      }
      for (const entry of entries.sort((a, b) => a.name.localeCompare(b.name))) {
        const full = path.join(dir, entry.name);
        if (!entry.isDirectory() || full === standInRoot || !isSearchedDir(sourceRoot, full)) continue;
        if (entry.name === 'include') dirs.push(full);
        else visit(full, depth + 1);
      }
    };
    visit(sourceRoot, 0);
    includeDirsByRoot.set(sourceRoot, dirs);
  }
  return includeDirsByRoot.get(sourceRoot);
}

// Flags for a file: its own compile command when the build compiles it
// (files with Apple-only lines), otherwise the union of the flags of the
// files the build compiles in the nearest enclosing folder that has any
// (the component's portable half), then each enclosing folder's include/,
// the source root and every other include/ of the project as fallbacks.
function projectFlagsFor(file, sourceRoot, commands) {
  const own = commands.find((entry) => entry.file === file);
  let chosen = own ? [own] : [];
  if (!own) {
    for (let dir = path.dirname(file); isInside(sourceRoot, dir); dir = path.dirname(dir)) {
      chosen = commands.filter((entry) => isInside(dir, entry.file));
      if (chosen.length) break;
    }
  }
  const includes = [];
  const definitions = new Map();
  const seen = new Set();
  const addInclude = (flag, dir) => {
    const key = `${flag} ${dir}`;
    if (seen.has(key) || seen.has(`-I ${dir}`) || seen.has(`-isystem ${dir}`)) return;
    seen.add(key);
    includes.push(flag, dir);
  };
  for (const entry of chosen) {
    for (const [flag, value] of entry.flags) {
      if (value === standInRoot) continue;
      if (flag === '-D') {
        const name = value.split('=')[0];
        if (!definitions.has(name)) definitions.set(name, value);
      } else {
        addInclude(flag, value);
      }
    }
  }
  for (let dir = path.dirname(file); dir === sourceRoot || isInside(sourceRoot, dir); dir = path.dirname(dir)) {
    const include = path.join(dir, 'include');
    if (include !== standInRoot && fs.existsSync(include)) addInclude('-I', include);
    if (dir === sourceRoot) break;
  }
  addInclude('-I', sourceRoot);
  for (const include of projectIncludeDirs(sourceRoot)) addInclude('-I', include);
  return [...includes, ...[...definitions.values()].map((d) => `-D${d}`)];
}

// ---------------------------------------------------------------------------
// Compiling

function languageFlags(file) {
  switch (path.extname(file)) {
    case '.mm': return ['-x', 'objective-c++', '-std=c++20', '-stdlib=libc++', '-fobjc-arc', '-fobjc-runtime=macosx-13.0'];
    case '.m': return ['-x', 'objective-c', '-std=c11', '-fobjc-arc', '-fobjc-runtime=macosx-13.0'];
    case '.c': return ['-x', 'c', '-std=c11'];
    default: return ['-x', 'c++', '-std=c++20', '-stdlib=libc++'];
  }
}

// The cross-build's compiler (Zig's clang for arm64 macOS 13 over the real
// C library headers of a Mac and LLVM's libc++), once scripts/cross-build-macos.sh
// has installed Zig: portable files' Apple lines are compiled with it, since
// they call the Mac's C library (glibc has other signatures).
const zigCxx = path.join(scriptDir, '..', '..', 'cmake', 'toolchains', 'zig-macos', 'zig-c++');
const zigInstalled = path.join(scriptDir, '..', '..', '.tools', 'zig', 'ziglang', 'zig');

export function usesAppleCompiler(source) {
  return source.kind === 'lines' && fs.existsSync(zigInstalled);
}

export function compilerFor(source, options) {
  return usesAppleCompiler(source) ? zigCxx : options.clang;
}

// Where an Apple-lines compile writes its object file: Zig ignores
// `-o /dev/null` and writes <name>.o into the working folder (the source
// tree), so each goes into the run's scratch folder when there is one.
function objectFileFor(source, options) {
  if (!options.objectDir) return '/dev/null';
  return path.join(options.objectDir, `${path.relative(options.sourceRoot, source.file).replace(/[\\/]/g, '_')}.o`);
}

export function compileArguments(source, options, commands) {
  if (usesAppleCompiler(source)) {
    return [
      '-arch', 'arm64', '-c', '-o', objectFileFor(source, options),
      ...languageFlags(source.file),
      '-Wall', '-Wextra', '-Werror', '-fno-color-diagnostics', '-fdiagnostics-absolute-paths',
      ...options.isystem.flatMap((dir) => ['-isystem', dir]),
      ...projectFlagsFor(source.file, options.sourceRoot, commands),
      source.file,
    ];
  }
  return [
    '-fsyntax-only',
    ...languageFlags(source.file),
    '-fblocks',
    '-D__APPLE__',
    '-D__MACH__',
    '-Wall',
    '-Wextra',
    '-Wundeclared-selector',
    '-Wmethod-signatures',
    '-Woverriding-method-mismatch',
    '-Werror',
    '-fno-color-diagnostics',
    '-fdiagnostics-absolute-paths',
    '-isystem', standInRoot,
    '-isystem', sdkInclude,
    '-iframework', sdkFrameworks,
    ...options.isystem.flatMap((dir) => ['-isystem', dir]),
    ...projectFlagsFor(source.file, options.sourceRoot, commands),
    source.file,
  ];
}

function run(command, args, cwd) {
  return new Promise((resolve) => {
    const child = spawn(command, args, { cwd, stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (chunk) => { output += chunk; });
    child.stderr.on('data', (chunk) => { output += chunk; });
    child.on('error', (error) => resolve({ status: null, output: String(error.message) }));
    child.on('close', (status) => resolve({ status, output }));
  });
}

async function runPool(items, jobs, work) {
  const results = new Array(items.length);
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const index = next++;
      results[index] = await work(items[index]);
    }
  };
  await Promise.all(Array.from({ length: Math.min(jobs, items.length) }, worker));
  return results;
}

// Diagnostics name files relative to the source root when they lie in it.
function relativeDiagnostics(output, sourceRoot) {
  return output.split(sourceRoot + path.sep).join('');
}

async function main() {
  let options;
  try {
    options = parseArguments(process.argv.slice(2));
  } catch (error) {
    if (error instanceof UsageError) {
      console.error(`check-macos-sources: ${error.message}`);
      return 2;
    }
    throw error;
  }
  const sources = options.files.length
    ? options.files.map((file) => ({ file, kind: isAppleByName(file, options.sourceRoot) ? 'apple' : 'lines' }))
    : discoverSources(options.sourceRoot).filter(
        ({ file }) => options.only.length === 0 || options.only.some((dir) => isInside(dir, file)));
  const commands = loadCompileCommands(options.buildDir);

  if (options.list) {
    for (const source of sources) {
      console.log(`${source.kind}\t${path.relative(options.sourceRoot, source.file)}`);
      console.log(`\t${compilerFor(source, options)} ${compileArguments(source, options, commands).join(' ')}`);
    }
    return 0;
  }

  const probe = await run(options.clang, ['--version'], options.sourceRoot);
  if (probe.status !== 0) {
    console.error(`check-macos-sources: cannot run ${options.clang}: ${probe.output.trim()}`);
    return 2;
  }

  const jobs = Math.max(1, Math.min(options.jobs, os.availableParallelism?.() ?? os.cpus().length));
  options.objectDir = fs.mkdtempSync(path.join(os.tmpdir(), 'macos-syntax-'));
  let results;
  try {
    results = await runPool(sources, jobs, async (source) => {
      const result = await run(compilerFor(source, options), compileArguments(source, options, commands), options.sourceRoot);
      return { ...source, ...result };
    });
  } finally {
    fs.rmSync(options.objectDir, { recursive: true, force: true });
  }

  const failed = [];
  for (const result of results) {
    const name = path.relative(options.sourceRoot, result.file);
    const how = result.kind === 'apple' ? 'Apple-only' : 'Apple lines';
    if (result.status === 0 && result.output.trim() === '') {
      console.log(`ok      ${name} (${how})`);
    } else {
      console.log(`FAILED  ${name} (${how})`);
      process.stdout.write(relativeDiagnostics(result.output, options.sourceRoot));
      failed.push(name);
    }
  }
  console.log(`macOS syntax check: ${results.length} sources checked, ${results.length - failed.length} clean, ` +
              `${failed.length} with errors`);
  for (const name of failed) console.log(`  errors in ${name}`);
  return failed.length ? 1 : 0;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  process.exitCode = await main();
}
