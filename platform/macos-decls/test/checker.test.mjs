// The macOS syntax check itself: it must find the Apple-only sources, and it
// must fail on each kind of fault it exists for, naming file and line.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { appleOnlyFilesInCMake, discoverSources } from '../check-macos-sources.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const checker = path.join(here, '..', 'check-macos-sources.mjs');
const fixtures = path.join(here, 'fixtures');
const repoRoot = path.resolve(here, '..', '..', '..');
const clang = process.env.MACOS_CHECK_CLANG || 'clang++';

function runChecker(args) {
  return spawnSync(process.execPath, [checker, '--source-root', repoRoot, '--clang', clang, ...args], {
    encoding: 'utf8',
  });
}

// The checker's report, split per file: { status: 'ok' | 'FAILED', text }.
function sectionsOf(stdout) {
  const sections = new Map();
  let current = null;
  for (const line of stdout.split('\n')) {
    const head = /^(ok|FAILED)\s+(\S+)/.exec(line);
    if (head) {
      current = { status: head[1], text: '' };
      sections.set(head[2], current);
    } else if (line.startsWith('macOS syntax check:')) {
      current = null;
    } else if (current) {
      current.text += line + '\n';
    }
  }
  return sections;
}

// Each fixture marks the line that must be diagnosed with
// "expect-error: <text the diagnostic contains>".
function expectationsOf(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  const expected = [];
  lines.forEach((line, index) => {
    const marker = /expect-error: (.+)$/.exec(line);
    if (marker) expected.push({ line: index + 1, text: marker[1].trim() });
  });
  return expected;
}

// The stand-ins take the SDK's place on Linux; on a Mac the real SDK
// compiles the Apple-only sources, and the stand-ins would clash with it.
const onLinux = process.platform === 'linux' ? false : 'the stand-in declarations stand for the SDK on Linux only';

describe('faults in Apple-only sources', { skip: onLinux }, () => {
  const files = fs.readdirSync(fixtures).sort().map((name) => path.join(fixtures, name));
  const result = onLinux ? { stdout: '' } : runChecker(['--jobs', '2', ...files]);
  const sections = sectionsOf(result.stdout);

  test('the check fails when any file has an error, and names every such file', () => {
    assert.equal(result.status, 1, result.stdout + result.stderr);
    const broken = files.filter((file) => expectationsOf(file).length > 0);
    for (const file of broken) {
      assert.match(result.stdout, new RegExp(`errors in ${path.relative(repoRoot, file)}\\b`));
    }
  });

  for (const file of files) {
    const name = path.relative(repoRoot, file);
    const expected = expectationsOf(file);
    if (expected.length === 0) {
      test(`${path.basename(file)} compiles cleanly`, () => {
        assert.equal(sections.get(name)?.status, 'ok', sections.get(name)?.text ?? result.stdout);
      });
      continue;
    }
    test(`${path.basename(file)} is reported at the faulty line`, () => {
      const section = sections.get(name);
      assert.equal(section?.status, 'FAILED', result.stdout);
      for (const { line, text } of expected) {
        const diagnostics = section.text
          .split('\n')
          .filter((l) => l.startsWith(`${name}:${line}:`) && l.includes(' error: '));
        assert.ok(diagnostics.length > 0, `no error at ${name}:${line}\n${section.text}`);
        assert.ok(
          diagnostics.some((l) => l.includes(text)),
          `the error at ${name}:${line} does not mention "${text}":\n${diagnostics.join('\n')}`,
        );
      }
    });
  }
});

describe('finding the Apple-only sources', () => {
  function makeTree(files) {
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'macos-check-'));
    for (const [name, text] of Object.entries(files)) {
      fs.mkdirSync(path.join(root, path.dirname(name)), { recursive: true });
      fs.writeFileSync(path.join(root, name), text);
    }
    return root;
  }

  test('names, Objective-C sources, CMake Apple branches and __APPLE__ lines are found; the rest is not', () => {
    const root = makeTree({
      'camera/macos/Adapter.mm': '',
      'camera/macos/helper.cc': '',
      'fonts/coretext_darwin.cpp': '',
      'fonts/apple_bridge.c': '',
      'tool/main.m': '',
      'hook/backend.cc': '#include <x.h>\n#ifdef __APPLE__\nvoid f();\n#endif\n',
      'hook/other.cc': '#if defined(__APPLE__) && 1\n#endif\n',
      'hook/portable.cc': '// mentions __APPLE__ only in a comment\n',
      'installer/entry.cc': '',
      'installer/linux_entry.cc': '',
      'installer/mac_only.cpp': '',
      'installer/CMakeLists.txt': [
        'add_library(core STATIC core.cc)',
        'if(APPLE)',
        '  add_executable(tool entry.cc) # the Mac entry',
        'else()',
        '  add_executable(tool linux_entry.cc)',
        'endif()',
        'if(NOT APPLE)',
        '  add_executable(sim linux_entry.cc)',
        'else()',
        '  target_sources(tool PRIVATE mac_only.cpp)',
        'endif()',
      ].join('\n'),
      'node_modules/pkg/macos/skip.mm': '',
      'build/macos/skip.mm': '',
      'build-asan/skip.mm': '',
      'third_party/lib/darwin/skip.c': '',
      'platform/macos-decls/test/fixtures/skip.mm': '',
      'platform/macos-decls/include/Foundation/skip.mm': '',
    });
    try {
      const found = discoverSources(root).map(({ file, kind }) => [path.relative(root, file), kind]);
      assert.deepEqual(found, [
        ['camera/macos/Adapter.mm', 'apple'],
        ['camera/macos/helper.cc', 'apple'],
        ['fonts/apple_bridge.c', 'apple'],
        ['fonts/coretext_darwin.cpp', 'apple'],
        ['hook/backend.cc', 'lines'],
        ['hook/other.cc', 'lines'],
        ['installer/entry.cc', 'apple'],
        ['installer/mac_only.cpp', 'apple'],
        ['tool/main.m', 'apple'],
      ]);
    } finally {
      fs.rmSync(root, { recursive: true, force: true });
    }
  });

  test('CMake branches: which conditions count as Apple-only', () => {
    const cases = [
      { text: 'if(APPLE)\n a.mm\nendif()', apple: ['a.mm'] },
      { text: 'if(APPLE AND NOT UNIT_TESTS_ONLY)\n a.cc\nendif()', apple: ['a.cc'] },
      { text: 'if(UNIX AND APPLE)\n a.cc\nendif()', apple: ['a.cc'] },
      { text: 'if(APPLE)\n a.cc\nelse()\n b.cc\nendif()', apple: ['a.cc'] },
      { text: 'if(NOT APPLE)\n a.cc\nelse()\n b.cc\nendif()', apple: ['b.cc'] },
      { text: 'if(WIN32)\n a.cc\nelseif(APPLE)\n b.cc\nelse()\n c.cc\nendif()', apple: ['b.cc'] },
      { text: 'if(APPLE)\n if(FOO)\n  a.cc\n endif()\n b.cc\nendif()\n c.cc', apple: ['a.cc', 'b.cc'] },
      { text: '# if(APPLE) in a comment\n a.cc', apple: [] },
      { text: 'if(APPLE)\n ${SOURCES}\n ${DIR}/x.cc\nendif()', apple: [] },
    ];
    for (const { text, apple } of cases) {
      const found = appleOnlyFilesInCMake(text, '/src').map((file) => path.relative('/src', file));
      assert.deepEqual(found, apple, text);
    }
  });

  test('the project tree: every Objective-C++ source is found', () => {
    const objcSources = spawnSync('git', ['ls-files', '*.mm', '*.m'], { cwd: repoRoot, encoding: 'utf8' })
      .stdout.split('\n')
      .filter((name) => name && !name.startsWith('platform/macos-decls/test/'));
    const found = new Set(discoverSources(repoRoot).map(({ file }) => path.relative(repoRoot, file)));
    for (const name of objcSources) assert.ok(found.has(name), `${name} is not checked`);
  });
});

test('a compiler that cannot be run is a usage failure, not a pass', () => {
  const result = runChecker(['--clang', '/nonexistent/clang++', path.join(fixtures, 'clean-camera-source.mm')]);
  assert.equal(result.status, 2);
  assert.match(result.stderr, /cannot run \/nonexistent\/clang\+\+/);
});

const zig = path.join(repoRoot, '.tools', 'zig', 'ziglang', 'zig');
test("Apple lines compiled with the cross-build's compiler leave no file in the source root",
  { skip: !fs.existsSync(zig) && "the cross-build's Zig is not installed" }, (t) => {
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'macos-check-root-'));
    t.after(() => fs.rmSync(root, { recursive: true, force: true }));
    fs.writeFileSync(path.join(root, 'portable.cc'),
      '#ifdef __APPLE__\n#include <unistd.h>\nint pageSize() { return getpagesize(); }\n#endif\n');
    const result = spawnSync(process.execPath, [checker, '--source-root', root, path.join(root, 'portable.cc')],
      { encoding: 'utf8' });
    assert.equal(result.status, 0, result.stdout + result.stderr);
    assert.match(result.stdout, /ok +portable\.cc \(Apple lines\)/);
    assert.deepEqual(fs.readdirSync(root), ['portable.cc']);
  });
