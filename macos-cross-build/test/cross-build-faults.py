#!/usr/bin/env python3
"""Planted faults the macOS cross-build must catch, each with the message
that names it. Two kinds of case:

- fixtures: a few lines compiled and linked with the cross-build's compiler
  (macos-cross-build/toolchain/zig-cc) against the stand-in SDK;
- faulty sources (test/fixtures/): each compiled with the command the
  cross-build (build-macos/arm64) uses for one of our own files of its
  language, so with our warnings; the error must name the line marked
  "expect-error: <text>" and contain that text (a file without a mark must
  compile);
- tree edits: a copy of the repository with one edit, configured for arm64
  with the Zig toolchain, one target built and the build's Objective-C
  compile commands checked (check-macos-products.py --languages-only), or
  its keywatch's routes to the main thread (--main-thread-only);
- an edit to an Apple source the cross-build leaves out, which the
  compile of those sources (checks/compile-unbuilt-sources.py) must catch.

    cross-build-faults.py [--only NAME]

Prints one line per case; exits 1 when a fault goes unnoticed or is
reported without its name.
"""
import functools
import glob
import json
import os
import re
import shlex
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from planted import plant, run, run_cases  # noqa: E402

HOME = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(HOME)
ZIG_CC = os.path.join(HOME, 'toolchain', 'zig-cc')
FAULTY_SOURCES = os.path.join(HOME, 'test', 'fixtures')
BUILD = os.path.join(ROOT, 'build-macos', 'arm64')  # the macos-arm64 preset's tree

# name, source, language, link arguments, message that must appear
FIXTURES = [
    ('misspelt framework symbol fails at link time, naming it',
     '#include <CoreFoundation/CoreFoundation.h>\n'
     'extern void CFRelase(CFTypeRef cf);\n'
     'int main(void) { CFRelase(kCFBooleanTrue); return 0; }\n',
     'c', ['-framework', 'CoreFoundation'], r'undefined symbol: _CFRelase'),
    ('missing framework link fails, naming the symbol',
     '#include <CoreFoundation/CoreFoundation.h>\n'
     'int main(void) { CFRelease(kCFBooleanTrue); return 0; }\n',
     'c', [], r'undefined symbol: _CFRelease'),
    ('Objective-C class of an unlinked framework fails, naming it',
     '#import <Foundation/Foundation.h>\n'
     '#import <SystemExtensions/SystemExtensions.h>\n'
     'int main(void) { return [OSSystemExtensionManager sharedManager] != nil; }\n',
     'objective-c', ['-framework', 'Foundation'], r'undefined symbol: _OBJC_CLASS_\$_OSSystemExtensionManager'),
    ("Linux's prctl in Apple-built code fails",
     '#include <sys/prctl.h>\nint main(void) { return prctl(15, "x"); }\n',
     'c', [], r"'sys/prctl\.h' file not found"),
    ("Linux's two-argument pthread_setname_np fails",
     '#include <pthread.h>\nint main(void) { return pthread_setname_np(pthread_self(), "x"); }\n',
     'c', [], r'too many arguments to function call.*|pthread_setname_np'),
    ("Linux's clock_nanosleep fails",
     '#include <time.h>\nint main(void) { struct timespec t = {0, 1}; return clock_nanosleep(CLOCK_MONOTONIC, 0, &t, 0); }\n',
     'c', [], r"clock_nanosleep"),
]

# name, file, (old, new) or a list of them, target, message
TREE_EDITS = [
    ('MODULE faultguard is refused, naming MODULE',
     'cmake/NodeAddon.cmake', ('add_library(${target} SHARED ${A_SOURCES})', 'add_library(${target} MODULE ${A_SOURCES})'),
     'faultguard', r'CMake MODULE library'),
    ('Objective-C++ enabled in a subfolder only fails',
     'CMakeLists.txt', ('  enable_language(OBJC OBJCXX)\n', '\n'),
     'lensbridge', r'FAILED Objective-C\(\+\+\) sources compiled as Objective-C\(\+\+\).*camera-extension/macos/main\.mm'),
]

# The same, checked for routes from keywatch's hook to the main thread.
MAIN_THREAD_EDITS = [
    ("libuiohook's own darwin hook (typed characters through the main queue) fails",
     'addons/keywatch/cmake/libuiohook.cmake',
     [('  ${CMAKE_CURRENT_LIST_DIR}/libuiohook-darwin.patch)', ')'),
      # and the build it had: NSEvent through the Objective-C runtime, Carbon's layouts
      ('PRIVATE USE_APPLICATION_SERVICES USE_IOKIT)', 'PRIVATE USE_APPLICATION_SERVICES USE_IOKIT USE_OBJC)'),
      ('"-framework CoreFoundation")',
       '"-framework CoreFoundation" "-framework Carbon" "-framework Foundation" "-framework AppKit" objc)')],
     'uiohook', r'FAILED libuiohook \(arm64\): the hook cannot wait on the main thread: reaches .*"dispatch_sync_f"'),
]


def fixture_case(name, source, language, link, expected, tmp):
    suffix = {'c': '.c', 'objective-c': '.m'}[language]
    path = os.path.join(tmp, 'fixture' + suffix)
    with open(path, 'w') as out:
        out.write(source)
    status, output = run([ZIG_CC, '-arch', 'arm64', '-mmacosx-version-min=13.0', '-fobjc-arc',
                          path, '-o', os.path.join(tmp, 'fixture')] + link)
    return status != 0 and re.search(expected, output), output


def our_compile_command(suffix):
    """The cross-build's command for one of our files ending in suffix and
    built with our warnings, without its source and output."""
    with open(os.path.join(BUILD, 'compile_commands.json')) as f:
        entries = sorted(json.load(f), key=lambda e: e['file'])
    for entry in entries:
        args = entry.get('arguments') or shlex.split(entry['command'])
        if entry['file'].endswith(suffix) and '-Werror' in args and '-Wundeclared-selector' in args + (
                [] if suffix in ('.m', '.mm') else ['-Wundeclared-selector']):
            kept = []
            skip = False
            for arg in args:
                if skip:
                    skip = False
                elif arg in ('-o', '-MT', '-MF'):
                    skip = True
                elif arg not in ('-c', '-MD', entry['file']):
                    kept.append(arg)
            return kept, entry['directory']
    return None, None


def source_case(name, file, tmp):
    path = os.path.join(FAULTY_SOURCES, file)
    command, directory = our_compile_command(os.path.splitext(file)[1])
    if not command:
        return False, 'no compile command for a %s file of ours in %s (build it first)' % (
            os.path.splitext(file)[1], BUILD)
    status, output = run(command + ['-fno-color-diagnostics', '-c', path, '-o', os.path.join(tmp, 'fixture.o')],
                         cwd=directory)
    with open(path) as f:
        marks = [(number, mark.group(1).strip()) for number, line in enumerate(f, 1)
                 for mark in [re.search(r'expect-error: (.+)$', line)] if mark]
    if not marks:
        return status == 0, output
    errors = [line for line in output.splitlines() if ' error: ' in line]
    return status != 0 and all(
        any(line.startswith('%s:%d:' % (path, number)) and text in line for line in errors)
        for number, text in marks), output


def source_cases():
    cases = []
    for file in sorted(os.listdir(FAULTY_SOURCES)):
        with open(os.path.join(FAULTY_SOURCES, file)) as f:
            marked = 'expect-error:' in f.read()
        cases.append(('%s %s' % (file, 'fails at its marked line' if marked else 'compiles'), file))
    return cases


def copy_tree(tmp):
    tree = os.path.join(tmp, 'tree')
    ignore = shutil.ignore_patterns('.git', '.tools', 'node_modules', 'build', 'build-*')
    shutil.copytree(ROOT, tree, ignore=ignore, symlinks=True)
    os.symlink(os.path.join(ROOT, 'node_modules'), os.path.join(tree, 'node_modules'))
    os.symlink(os.path.join(ROOT, '.tools'), os.path.join(tree, '.tools'))
    return tree


def tree_case(name, file, edit, target, expected, tmp, check='--languages-only'):
    tree = copy_tree(tmp)
    problem = plant(os.path.join(tree, file), edit if isinstance(edit, list) else [edit], file)
    if problem:
        return False, problem
    if file == 'CMakeLists.txt' and 'OBJCXX' in name:
        # The fault as it was: the languages enabled by one subfolder.
        sub = os.path.join(tree, 'platform', 'system-extensions', 'CMakeLists.txt')
        with open(sub) as f:
            text = f.read()
        with open(sub, 'w') as f:
            f.write('if(APPLE)\n  enable_language(OBJC OBJCXX)\nendif()\n' + text)
    build = os.path.join(tmp, 'build')
    status, output = run(['cmake', '-S', tree, '-B', build, '-G', 'Ninja',
                          '-DCMAKE_TOOLCHAIN_FILE=' + os.path.join(tree, 'macos-cross-build', 'toolchain', 'zig-macos.cmake'),
                          '-DVANTORA_MACOS_ARCH=arm64', '-DVANTORA_MACOS_SIGN=OFF', '-DCMAKE_EXPORT_COMPILE_COMMANDS=ON'])
    if status == 0:
        status, more = run(['cmake', '--build', build, '--target', target])
        output += more
    if status == 0:
        status, more = run([sys.executable, os.path.join(HOME, 'checks', 'check-macos-products.py'),
                            check, build])
        output += more
    return status != 0 and re.search(expected, output), output


# name, file (a glob), (old, new), message: Apple lines of a file the
# cross-build compiles outside its targets.
UNBUILT_EDITS = [
    ("Linux's two-argument pthread_setname_np in the camera stand-in's Apple lines fails",
     'platform/camera/*/current_thread.cpp',
     ('  pthread_setname_np(name.c_str());', '  pthread_setname_np(pthread_self(), name.c_str());'),
     r'FAILED platform/camera/\w+/current_thread\.cpp(?s:.*)current_thread\.cpp:\d+:\d+: error: .*pthread_setname_np'),
]


def unbuilt_case(name, file, edit, expected, tmp):
    tree = copy_tree(tmp)
    paths = glob.glob(os.path.join(tree, file))
    if len(paths) != 1:
        return False, '%s matches %d files: update this case' % (file, len(paths))
    problem = plant(paths[0], [edit], file)
    if problem:
        return False, problem
    status, output = run([sys.executable, os.path.join(HOME, 'checks', 'compile-unbuilt-sources.py'),
                          '--build-dir', BUILD, '--source-root', tree])
    return status != 0 and re.search(expected, output), output


def main():
    cases = [(fixture_case, case) for case in FIXTURES] + [(source_case, case) for case in source_cases()]
    cases += [(tree_case, case) for case in TREE_EDITS] + [(unbuilt_case, case) for case in UNBUILT_EDITS]
    cases += [(functools.partial(tree_case, check='--main-thread-only'), case) for case in MAIN_THREAD_EDITS]
    return run_cases(cases)


if __name__ == '__main__':
    sys.exit(main())
