#!/usr/bin/env python3
"""Checks that cross-built Mach-O files would load on a stock Mac: every
symbol they import is one that the library it is bound to exports, and
every library they load lies where a Mac (or the product itself) has it.

- A symbol bound to a framework: the framework's declarations as Apple's
  headers give them (sdk_oracle.py, the objc2 crates): an exported function,
  variable or Objective-C class of that framework, never an inline helper.
  Framework exports those crates leave out are listed below by hand.
- libSystem: Apple's own text stub of it, as Zig ships it
  (lib/libc/darwin/libSystem.tbd, generated from the macOS SDK).
- libobjc: the runtime functions objc2 declares, and the entry points the
  compiler itself calls, listed below.
- libc++: nothing (Zig links its libc++ into each image).
- A library of the product (@rpath/..., @loader_path/...): what that file,
  found beside the importing one, exports.
- Dynamic lookup (-undefined dynamic_lookup): Node-API functions, as Node's
  headers declare them, and only in the addons.
- Load commands (LC_LOAD_DYLIB and the like) and run paths: only
  /System/Library/..., /usr/lib/..., @rpath/..., @loader_path/... (run
  paths: @loader_path and @executable_path).

    check-macos-imports.py [--build-dir build-macos] [--dist dist] [FILE...]

With FILEs, checks those; otherwise every Mach-O product under the build
folder's per-architecture trees and, when --dist has them, the darwin
prebuilds inside the packed addons (dist/*.tgz, prebuilds/darwin-*/).
Prints one line per file and architecture; exits 1 when any fails.
"""
import argparse
import glob
import importlib.util
import os
import re
import shutil
import sys
import tarfile
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import sdk_oracle  # noqa: E402

ZIG_LIBSYSTEM = os.path.join(ROOT, '.tools', 'zig', 'ziglang', 'lib', 'libc', 'darwin', 'libSystem.tbd')
ALLOWED_LOADS = ('/System/Library/', '/usr/lib/', '@rpath/', '@loader_path/')
ALLOWED_RPATHS = ('@loader_path', '@executable_path')
ADDONS = {'keywatch.node', 'typecatalog.node', 'faceprobe.node', 'faultguard.node'}

# Framework exports the objc2 crates do not declare: the retain/release
# pairs (objc2 manages ownership itself), the ARC bridging functions, the
# variadic ones, and the symbols the compiler refers to.
FRAMEWORK_EXTRAS = {
    'CoreFoundation': {'___CFConstantStringClassReference', '_CFBridgingRelease', '_CFBridgingRetain'},
    'Foundation': {'_NSLog', '_NSLogv', '___NSArray0__', '___NSDictionary0__', '_CFBridgingRelease',
                   '_CFBridgingRetain'},
    'CoreGraphics': {'_CGColorSpaceRetain', '_CGColorSpaceRelease', '_CGContextRetain', '_CGContextRelease',
                     '_CGImageRetain', '_CGImageRelease', '_CGEventCreateScrollWheelEvent'},
    'CoreVideo': {'_CVBufferRetain', '_CVBufferRelease', '_CVPixelBufferRetain', '_CVPixelBufferRelease',
                  '_CVPixelBufferPoolRetain', '_CVPixelBufferPoolRelease'},
}
# Carbon's text input sources and key layouts (libuiohook): no oracle has
# them; these are the documented Text Input Source Services, Unicode
# Utilities and Low Memory Accessor exports.
UNCOVERED_FRAMEWORKS = {
    'Carbon': {'_TISCopyCurrentKeyboardLayoutInputSource', '_TISGetInputSourceProperty', '_TISInputSourceGetTypeID',
               '_kTISPropertyUnicodeKeyLayoutData', '_UCKeyTranslate', '_LMGetKbdType', '_LMGetKeyRepThresh',
               '_LMGetKeyThresh'},
}
# Umbrellas: what they re-export.
UMBRELLAS = {'ApplicationServices': ['CoreGraphics', 'CoreText', 'CoreFoundation']}
# libobjc entry points the compiler calls (ARC, message sends, literals,
# class references), beyond the runtime functions objc2 declares.
OBJC_COMPILER_ENTRY_POINTS = {
    '_objc_msgSend', '_objc_msgSendSuper2', '_objc_retain', '_objc_release', '_objc_autorelease',
    '_objc_retainAutorelease', '_objc_retainAutoreleasedReturnValue', '_objc_autoreleaseReturnValue',
    '_objc_retainAutoreleaseReturnValue', '_objc_claimAutoreleasedReturnValue',
    '_objc_unsafeClaimAutoreleasedReturnValue', '_objc_storeStrong', '_objc_storeWeak', '_objc_loadWeakRetained',
    '_objc_initWeak', '_objc_destroyWeak', '_objc_copyWeak', '_objc_moveWeak', '_objc_retainBlock',
    '_objc_autoreleasePoolPush', '_objc_autoreleasePoolPop', '_objc_alloc', '_objc_alloc_init', '_objc_opt_new',
    '_objc_opt_class', '_objc_opt_self', '_objc_opt_isKindOfClass', '_objc_opt_respondsToSelector',
    '_objc_getProperty', '_objc_setProperty_atomic', '_objc_setProperty_nonatomic',
    '_objc_setProperty_atomic_copy', '_objc_setProperty_nonatomic_copy', '_objc_copyStruct',
    '_objc_enumerationMutation', '_objc_exception_throw', '_objc_exception_rethrow', '_objc_begin_catch',
    '_objc_end_catch', '_objc_terminate', '_objc_sync_enter', '_objc_sync_exit', '___objc_personality_v0',
    '__objc_empty_cache', '_OBJC_CLASS_$_NSObject', '_OBJC_METACLASS_$_NSObject', '_OBJC_EHTYPE_id',
    '_objc_retain_x0', '_objc_release_x0',
}
failures = []


# The LLVM tools as the product inspection finds and runs them.
_spec = importlib.util.spec_from_file_location('check_macos_products', os.path.join(HERE, 'check-macos-products.py'))
_products = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_products)
NM, OBJDUMP, LIPO, run = _products.NM, _products.OBJDUMP, _products.LIPO, _products.run


def is_mach_o(path):
    with open(path, 'rb') as f:
        return f.read(4).hex() in ('cffaedfe', 'cefaedfe', 'cafebabe', 'feedfacf')


def tbd_symbols(path):
    with open(path) as f:
        text = f.read()
    symbols = set()
    for key, prefix in (('symbols', ''), ('weak-symbols', ''), ('objc-classes', '_OBJC_CLASS_$_'),
                        ('objc-ivars', '_OBJC_IVAR_$_'), ('objc-eh-types', '_OBJC_EHTYPE_$_')):
        for block in re.findall(r'\b%s:\s*\[([^\]]*)\]' % key, text):
            for name in block.replace('\n', ' ').split(','):
                name = name.strip().strip("'")
                if name:
                    symbols.add(prefix + name)
                    if key == 'objc-classes':
                        symbols.add('_OBJC_METACLASS_$_' + name)
    return symbols


def node_api_functions():
    node = shutil.which('node')
    folders = []
    if node:
        folders.append(os.path.join(os.path.dirname(os.path.dirname(os.path.realpath(node))), 'include', 'node'))
    folders.append('/usr/include/node')
    for folder in folders:
        headers = [os.path.join(folder, name) for name in ('js_native_api.h', 'node_api.h')]
        if all(os.path.isfile(h) for h in headers):
            names = set()
            for header in headers:
                with open(header) as f:
                    text = f.read()
                names |= set(re.findall(r'NAPI_EXTERN\b[^;(]*?\b((?:napi|node_api)_\w+)\s*\(', text))
            return {'_' + name for name in names}
    sys.exit('Node-API headers (js_native_api.h, node_api.h) not found next to node or in /usr/include/node')


class Exports:
    """What each library a product may bind to exports."""

    def __init__(self):
        self.oracle = sdk_oracle.load(log=lambda text: print(text, flush=True))
        self.libsystem = tbd_symbols(ZIG_LIBSYSTEM) if os.path.isfile(ZIG_LIBSYSTEM) else None
        self.objc = {'_' + name for name, fn in self.oracle.functions.items() if fn.crate == 'objc2'} | \
            {'_' + name for name, (_, crate) in self.oracle.statics.items() if crate == 'objc2'} | \
            OBJC_COMPILER_ENTRY_POINTS
        self.node_api = node_api_functions()
        self.siblings = {}

    def framework_verdict(self, framework, symbol):
        """None when framework exports symbol, else why not."""
        for umbrella in UMBRELLAS.get(framework, []):
            if self.framework_verdict(umbrella, symbol) is None:
                return None
        if symbol in FRAMEWORK_EXTRAS.get(framework, set()) or symbol in UNCOVERED_FRAMEWORKS.get(framework, set()):
            return None
        if framework in UNCOVERED_FRAMEWORKS or framework in UMBRELLAS:
            return '%s: no oracle covers %s and the symbol is not among its vetted exports' % (symbol, framework)
        crate = {v: k for k, v in sdk_oracle.CRATES.items()}.get(framework)
        if crate is None:
            return '%s: %s is not a framework the products may use (no oracle)' % (symbol, framework)
        oracle = self.oracle
        match = re.match(r'^_OBJC_(?:META)?CLASS_\$_(\w+)$', symbol)
        if match:
            klass = oracle.classes.get(match.group(1))
            if klass and sdk_oracle.CRATES.get(klass.crate) == framework:
                return None
            return '%s: %s exports no class %s' % (symbol, framework, match.group(1))
        name = symbol[1:]
        found = oracle.functions.get(name)
        where = found.crate if found else oracle.statics.get(name, (None, None))[1]
        if where and sdk_oracle.CRATES.get(where) == framework:
            return None
        if where:
            return '%s: exported by %s, not %s' % (symbol, sdk_oracle.CRATES.get(where), framework)
        if name in oracle.inline or name in oracle.aliases:
            return '%s: inline in Apple\'s headers, %s exports no %s' % (symbol, framework, symbol)
        return '%s: %s exports no %s' % (symbol, framework, symbol)

    def sibling_exports(self, path, arch):
        key = (path, arch)
        if key not in self.siblings:
            text = run(NM, '--extern-only', '--defined-only', '--arch=' + arch, path)
            self.siblings[key] = {line.split()[-1] for line in text.splitlines() if line.strip()}
        return self.siblings[key]


def load_commands(path, arch):
    """(command, value) of every load command that names a library or run path."""
    text = run(OBJDUMP, '--macho', '--private-headers', '--arch=' + arch, path)
    found = []
    for block in text.split('Load command')[1:]:
        command = re.search(r'cmd (LC_\w+)', block)
        if not command:
            continue
        if command.group(1) in ('LC_LOAD_DYLIB', 'LC_LOAD_WEAK_DYLIB', 'LC_REEXPORT_DYLIB', 'LC_LAZY_LOAD_DYLIB',
                                'LC_LOAD_UPWARD_DYLIB', 'LC_RPATH'):
            value = re.search(r'(?:name|path) (\S+)', block)
            found.append((command.group(1), value.group(1) if value else ''))
    return found


def short_name(install_name):
    """How llvm-nm names a library in '(from NAME)'."""
    base = os.path.basename(install_name)
    match = re.match(r'^(.+?)(?:\.[A-Z0-9]+)?\.dylib$', base)
    return match.group(1) if match else base


def check_file(path, label, exports):
    archs = run(LIPO, '-archs', path).split()
    is_addon = os.path.basename(path) in ADDONS
    for arch in archs:
        problems = []
        commands = load_commands(path, arch)
        libraries = {}
        for command, value in commands:
            if command == 'LC_RPATH':
                if not value.startswith(ALLOWED_RPATHS):
                    problems.append('run path %s' % value)
            elif not value.startswith(ALLOWED_LOADS):
                problems.append('loads %s' % value)
            else:
                libraries[short_name(value)] = value
        text = run(NM, '-m', '--undefined-only', '--arch=' + arch, path)
        for line in text.splitlines():
            match = re.search(r'\(undefined\) (?:weak )?external (\S+) \((?:from (\S+)|(dynamically looked up))\)', line)
            if not match:
                continue
            symbol, library, lookup = match.groups()
            if lookup:
                if not is_addon:
                    problems.append('%s: left to dynamic lookup' % symbol)
                elif symbol not in exports.node_api:
                    problems.append('%s: left to dynamic lookup, but Node-API has no such function' % symbol)
                continue
            install = libraries.get(library)
            if install is None:
                problems.append('%s: bound to %s, which no load command names' % (symbol, library))
                continue
            framework = re.match(r'^/System/Library/Frameworks/(\w+)\.framework/', install)
            if framework:
                verdict = exports.framework_verdict(framework.group(1), symbol)
                if verdict:
                    problems.append(verdict)
            elif install.startswith('/usr/lib/libSystem'):
                if exports.libsystem is None:
                    problems.append('%s: libSystem\'s stub (%s) not found; install Zig (macos-cross-build/cross-build.sh)'
                                    % (symbol, ZIG_LIBSYSTEM))
                elif symbol not in exports.libsystem:
                    problems.append('%s: libSystem exports no %s' % (symbol, symbol))
            elif install.startswith('/usr/lib/libobjc'):
                if symbol not in exports.objc:
                    problems.append('%s: not a libobjc export (objc2\'s runtime declarations, the compiler\'s entry '
                                    'points)' % symbol)
            elif install.startswith(('@rpath/', '@loader_path/')):
                sibling = os.path.join(os.path.dirname(path), os.path.basename(install))
                if not os.path.isfile(sibling):
                    problems.append('%s: from %s, which is not beside %s' % (symbol, install, os.path.basename(path)))
                elif symbol not in exports.sibling_exports(sibling, arch):
                    problems.append('%s: %s exports no %s' % (symbol, os.path.basename(install), symbol))
            else:
                problems.append('%s: bound to %s, which has no vetted exports' % (symbol, install))
        what = '%s (%s): imports exported on a Mac, loads only system and own libraries' % (label, arch)
        if problems:
            failures.append(what)
            print('FAILED %s' % what)
            for problem in problems:
                print('         %s' % problem)
        else:
            print('ok     %s' % what)


def mach_o_files(folder):
    found = []
    for base, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if d != 'CMakeFiles')
        for name in sorted(files):
            path = os.path.join(base, name)
            if not name.endswith(('.o', '.a')) and os.path.isfile(path) and not os.path.islink(path) \
                    and is_mach_o(path):
                found.append(path)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build-dir', default=os.path.join(ROOT, 'build-macos'))
    parser.add_argument('--dist', default=os.path.join(ROOT, 'dist'))
    parser.add_argument('files', nargs='*')
    args = parser.parse_args()
    exports = Exports()
    if args.files:
        for path in args.files:
            check_file(path, path, exports)
    else:
        trees = [t for t in sorted(glob.glob(os.path.join(args.build_dir, '*')))
                 if os.path.isfile(os.path.join(t, 'build.ninja'))]
        if not trees:
            print('FAILED no cross-build under %s (macos-cross-build/cross-build.sh builds it)' % args.build_dir)
            return 1
        for tree in trees:
            for path in mach_o_files(tree):
                check_file(path, os.path.relpath(path, args.build_dir), exports)
        packages = sorted(glob.glob(os.path.join(args.dist, '*.tgz')))
        with tempfile.TemporaryDirectory() as tmp:
            for package in packages:
                folder = os.path.join(tmp, os.path.basename(package))
                with tarfile.open(package) as archive:
                    members = [m for m in archive.getmembers()
                               if re.match(r'^package/prebuilds/darwin-[^/]+/[^/]+$', m.name) and m.isfile()]
                    archive.extractall(folder, members=members)
                for path in mach_o_files(folder):
                    check_file(path, '%s:%s' % (os.path.basename(package), os.path.relpath(path, folder)), exports)
    print('%d file(s) failed' % len(failures) if failures else 'every import is one a Mac exports')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
