#!/usr/bin/env python3
"""Compiles, with the cross-build's compiler and warnings, the Apple code that
a cross-build tree does not compile itself:

- the stand-in SDK's self-test (sdk-selftest/): every framework used the way
  our sources use it, in C, C++, Objective-C and Objective-C++;
- every Apple source of the repository that no target of the tree compiles:
  Objective-C(++) files, files with macos, apple or darwin in their path,
  and portable files with lines under an __APPLE__ condition (the camera
  stand-in, for one, is left out of a cross-build: it needs libplist and
  libpng, which the stand-in SDK does not provide).

A file is compiled as an object for the tree's architecture, with the
include folders and definitions of the tree's compile commands in its
nearest enclosing folder, its own folder and the repository root.

    compile-unbuilt-sources.py --build-dir build-macos/arm64 [--source-root DIR] [--list]

Exits 1 when a file does not compile (the compiler's messages name file and
line), 2 on bad usage.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

HOME = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(HOME)
SELFTEST = os.path.join(HOME, 'sdk-selftest')
ZIG_CC = os.path.join(HOME, 'toolchain', 'zig-cc')
ZIG_CXX = os.path.join(HOME, 'toolchain', 'zig-c++')

SOURCE_SUFFIXES = ('.c', '.cc', '.cpp', '.cxx', '.m', '.mm')
APPLE_NAME = re.compile(r'macos|apple|darwin', re.IGNORECASE)
APPLE_LINES = re.compile(r'^\s*#\s*(if|ifdef|elif)\b.*\b__APPLE__\b', re.MULTILINE)
# Folders not searched besides dependencies, build trees and hidden ones:
# this one (its planted faults are broken on purpose; the self-test is
# compiled on its own).
SKIPPED = ('macos-cross-build',)

# The warnings of our own targets (project_warnings).
WARNINGS = ['-Wall', '-Wextra', '-Werror']
OBJC_WARNINGS = ['-Wundeclared-selector', '-Wmethod-signatures', '-Woverriding-method-mismatch']


def language_flags(path):
    suffix = os.path.splitext(path)[1]
    if suffix == '.mm':
        return ZIG_CXX, ['-x', 'objective-c++', '-std=c++20', '-fobjc-arc'] + OBJC_WARNINGS
    if suffix == '.m':
        return ZIG_CC, ['-x', 'objective-c', '-std=c11', '-fobjc-arc'] + OBJC_WARNINGS
    if suffix == '.c':
        return ZIG_CC, ['-x', 'c', '-std=c11']
    return ZIG_CXX, ['-x', 'c++', '-std=c++20']


def build_source_dir(build_dir):
    with open(os.path.join(build_dir, 'CMakeCache.txt')) as cache:
        for line in cache:
            if line.startswith('CMAKE_HOME_DIRECTORY:'):
                return os.path.realpath(line.split('=', 1)[1].strip())
    sys.exit('%s is not a configured CMake tree' % build_dir)


def compiled_files(build_dir, built_root, root):
    """Each compiled file (relative to the source root) with the -I, -isystem
    and -D flags of its command, paths under the tree's source folder moved
    to root."""
    def moved(path):
        path = os.path.realpath(path)
        rel = os.path.relpath(path, built_root)
        return path if rel.startswith('..') else os.path.join(root, rel)

    with open(os.path.join(build_dir, 'compile_commands.json')) as f:
        entries = json.load(f)
    files = {}
    for entry in entries:
        args = entry.get('arguments') or shlex.split(entry['command'])
        flags = []
        i = 1
        while i < len(args):
            arg = args[i]
            if arg in ('-I', '-isystem', '-D') and i + 1 < len(args):
                value = args[i + 1]
                flags.append((arg, value if arg == '-D' else moved(os.path.join(entry['directory'], value))))
                i += 2
                continue
            for flag in ('-isystem', '-I', '-D'):
                if arg.startswith(flag) and len(arg) > len(flag):
                    value = arg[len(flag):]
                    flags.append((flag, value if flag == '-D' else moved(os.path.join(entry['directory'], value))))
                    break
            i += 1
        source = os.path.relpath(moved(os.path.join(entry['directory'], entry['file'])), root)
        files[source] = flags
    return files


def is_apple_source(path, text):
    return (path.endswith(('.m', '.mm')) or APPLE_NAME.search(path) is not None
            or APPLE_LINES.search(text) is not None)


def searched(name):
    return not (name.startswith('.') or name == 'node_modules' or name == 'build' or name.startswith('build-'))


def unbuilt_apple_sources(root, compiled):
    found = []
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if searched(d)
                               and os.path.relpath(os.path.join(folder, d), root) not in SKIPPED)
        for name in sorted(names):
            rel = os.path.relpath(os.path.join(folder, name), root)
            if not name.endswith(SOURCE_SUFFIXES) or rel in compiled:
                continue
            with open(os.path.join(root, rel), errors='replace') as f:
                if is_apple_source(rel, f.read()):
                    found.append(rel)
    return found


def project_flags(rel, root, compiled):
    """The flags of the tree's commands in the nearest enclosing folder that
    has any, then the file's own folder and the repository root."""
    folder = os.path.dirname(rel)
    while True:
        prefix = folder + '/' if folder else ''
        flags = []
        for source, source_flags in sorted(compiled.items()):
            if source.startswith(prefix):
                flags += [f for f in source_flags if f not in flags]
        if flags or not folder:
            break
        folder = os.path.dirname(folder)
    args = ['-I', os.path.join(root, os.path.dirname(rel)), '-I', root]
    for flag, value in flags:
        args += [flag, value]
    return args


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build-dir', required=True, help='a configured cross-build tree')
    parser.add_argument('--source-root', default=ROOT)
    parser.add_argument('--list', action='store_true', help='print what would be compiled, and how')
    args = parser.parse_args()
    build_dir = os.path.abspath(args.build_dir)
    root = os.path.realpath(args.source_root)
    with open(os.path.join(build_dir, 'CMakeCache.txt')) as cache:
        match = re.search(r'^CMAKE_OSX_ARCHITECTURES:\w+=(arm64|x86_64)$', cache.read(), re.MULTILINE)
    if not match:
        sys.exit('%s is not a cross-build tree of one architecture' % build_dir)
    arch = match.group(1)

    compiled = compiled_files(build_dir, build_source_dir(build_dir), root)
    jobs = [(os.path.join(SELFTEST, name), []) for name in sorted(os.listdir(SELFTEST))]
    jobs += [(os.path.join(root, rel), project_flags(rel, root, compiled))
             for rel in unbuilt_apple_sources(root, compiled)]
    failed = []
    with tempfile.TemporaryDirectory() as scratch:
        for number, (path, flags) in enumerate(jobs):
            compiler, language = language_flags(path)
            # An object into a scratch folder: Zig's driver writes a.out for
            # -fsyntax-only, into the working folder.
            command = [compiler, '-arch', arch, '-mmacosx-version-min=13.0', '-c',
                       '-o', os.path.join(scratch, '%d.o' % number)] + language + WARNINGS + flags + [path]
            shown = os.path.relpath(path, root if not path.startswith(HOME) else ROOT)
            if args.list:
                print('%s\n\t%s' % (shown, ' '.join(shlex.quote(a) for a in command)))
                continue
            result = subprocess.run(command, capture_output=True, text=True)
            print('%-6s %s' % ('ok' if result.returncode == 0 else 'FAILED', shown), flush=True)
            if result.returncode:
                failed.append(shown)
                print(result.stdout + result.stderr, end='', flush=True)
    if args.list:
        return 0
    print('compiled outside the %s build: %d file(s), %d failed' % (arch, len(jobs), len(failed)))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
