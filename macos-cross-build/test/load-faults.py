#!/usr/bin/env python3
"""Planted faults the checks that keep the Mac products loadable must catch,
each with a message that names the declaration or symbol:

- the stand-in SDK against Apple's declarations (check-sdk-against-oracle.py),
  run on a copy of the SDK (sdk/) with one edit;
- the imports of a Mach-O file (check-macos-imports.py), run on a small
  library linked for the case with the cross-build's compiler.

    load-faults.py [--only NAME]

Prints one line per case; exits 1 when a fault goes unnoticed or is
reported without its name.
"""
import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
HOME = os.path.dirname(HERE)
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from planted import plant, run, run_cases  # noqa: E402

ROOT = os.path.dirname(HOME)
ZIG = os.environ.get('VANTORA_ZIG') or os.path.join(ROOT, '.tools', 'zig', 'ziglang', 'zig')
FRAMEWORKS = os.path.join('sdk', 'System', 'Library', 'Frameworks')

# name, file under macos-cross-build/, (old, new), message that must appear
SDK_EDITS = [
    ('wrong enum value',
     os.path.join(FRAMEWORKS, 'CoreMedia.framework', 'Headers', 'CMTime.h'),
     ('kCMTimeFlags_Indefinite = 1UL << 4', 'kCMTimeFlags_Indefinite = 1UL << 5'),
     r"MISMATCH  enum value kCMTimeFlags_Indefinite: is 32, Apple's is 16"),
    ('misspelt selector',
     os.path.join(FRAMEWORKS, 'SystemExtensions.framework', 'Headers', 'SystemExtensions.h'),
     ('- (void)submitRequest:(OSSystemExtensionRequest *)request;',
      '- (void)submitRequst:(OSSystemExtensionRequest *)request;'),
     r'MISMATCH  selector -\[OSSystemExtensionManager submitRequst:\]: no such selector'),
    ('inline helper exported by a stub',
     os.path.join(FRAMEWORKS, 'CoreGraphics.framework', 'CoreGraphics.tbd'),
     ('symbols:         [ ', 'symbols:         [ _CGPointMake, '),
     r"MISMATCH  stub symbol _CGPointMake in CoreGraphics\.tbd: inline in Apple's headers"),
    ('class adopting a protocol Apple\'s does not',
     os.path.join(FRAMEWORKS, 'CoreMediaIO.framework', 'Headers', 'CMIOExtensionProperties.h'),
     ('@interface CMIOExtensionStreamProperties : NSObject\n',
      '@interface CMIOExtensionStreamProperties : NSObject <NSCopying>\n'),
     r"MISMATCH  class CMIOExtensionStreamProperties: adopts NSCopying, Apple's adopts only NSObject"),
]

# name, C source of a library, message that must appear
IMPORT_FIXTURES = [
    ('inline helper imported from a framework',
     # The call an SDK that declares the helper as a function makes (the
     # stand-in's own CFRangeMake is inline now, so the fixture names the
     # symbol itself).
     '#include <CoreFoundation/CoreFoundation.h>\n'
     'extern CFRange range_make(CFIndex loc, CFIndex len) __asm__("_CFRangeMake");\n'
     'CFIndex range_end(CFIndex a, CFIndex b) { CFRange r = range_make(a, b); return r.location + r.length; }\n',
     r"(?s)FAILED .*_CFRangeMake: inline in Apple's headers, CoreFoundation exports no _CFRangeMake"),
    ('library loaded from outside the system',
     'int answer(void) { return 42; }\n',
     r'(?s)FAILED .*loads /opt/homebrew/lib/libanswer\.dylib'),
]


def sdk_case(name, file, edit, expected, tmp):
    shutil.copytree(os.path.join(HOME, 'sdk'), os.path.join(tmp, 'sdk'))
    problem = plant(os.path.join(tmp, file), [edit], file)
    if problem:
        return False, problem
    status, output = run([sys.executable, os.path.join(HOME, 'checks', 'check-sdk-against-oracle.py'),
                          '--sdk', os.path.join(tmp, 'sdk')])
    return status != 0 and re.search(expected, output), output


def zig_cc(frameworks):
    # Zig itself, not the cross-build's wrapper, whose own SDK would come
    # ahead of the changed copy.
    return [ZIG, 'cc', '-target', 'aarch64-macos.13.0', '-iframework', frameworks, '-F', frameworks,
            '-isystem', os.path.join(HOME, 'sdk', 'usr', 'include')]


def import_case(name, source, expected, tmp):
    """A library linked against a stub that exports what the fixture needs:
    the fault is what a Mac lacks, not what the link lacks."""
    sdk = os.path.join(tmp, 'Frameworks')
    shutil.copytree(os.path.join(HOME, FRAMEWORKS), sdk)
    stub = os.path.join(sdk, 'CoreFoundation.framework', 'CoreFoundation.tbd')
    with open(stub) as f:
        text = f.read()
    with open(stub, 'w') as f:
        f.write(text.replace('symbols:         [ ', 'symbols:         [ _CFRangeMake, ', 1))
    with open(os.path.join(tmp, 'fixture.c'), 'w') as f:
        f.write(source)
    link = ['-framework', 'CoreFoundation']
    if 'answer' in source:
        # A dependency named by an absolute path outside the system.
        with open(os.path.join(tmp, 'answer.c'), 'w') as f:
            f.write('int answer_base(void) { return 41; }\n')
        status, output = run(zig_cc(sdk) + ['-shared', os.path.join(tmp, 'answer.c'),
                              '-Wl,-install_name,/opt/homebrew/lib/libanswer.dylib',
                              '-o', os.path.join(tmp, 'libanswer.dylib')])
        if status:
            return False, output
        link = [os.path.join(tmp, 'libanswer.dylib')]
    library = os.path.join(tmp, 'libfixture.dylib')
    status, output = run(zig_cc(sdk) + ['-shared', os.path.join(tmp, 'fixture.c'), '-Wl,-install_name,@rpath/libfixture.dylib',
                          '-o', library] + link)
    if status:
        return False, output
    status, output = run([sys.executable, os.path.join(HOME, 'checks', 'check-macos-imports.py'), library])
    return status != 0 and re.search(expected, output), output


def main():
    return run_cases([(sdk_case, case) for case in SDK_EDITS] + [(import_case, case) for case in IMPORT_FIXTURES])


if __name__ == '__main__':
    sys.exit(main())
