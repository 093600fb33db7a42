#!/usr/bin/env python3
"""Inspects the cross-built Apple products (macos-cross-build/cross-build.sh):

- the container app's bundle layout, with the camera extension inside;
- the Info.plist values, read with libplist (plistutil);
- every Mach-O file's architectures;
- each one's minimum macOS (LC_BUILD_VERSION): 13.0, the installer 11.0;
- install names and run paths (faultguard.node, libuiohook);
- what is left undefined: only Node-API in the addons, nothing elsewhere,
  and what the addons export: only their entry points;
- the entitlements the bundles are signed with;
- that keywatch's hook path cannot wait on the main thread: libuiohook
  neither imports nor names (for dlsym) dispatch_sync*, the main queue, the
  main run loop or the Objective-C runtime, and keywatch.node reaches no
  synchronous dispatch or main queue either.

    check-macos-products.py --build-dir build-macos [--archs arm64,x86_64]
    check-macos-products.py --languages-only BUILD      (one configured build)
    check-macos-products.py --main-thread-only BUILD    (one build's keywatch)

Reads Mach-O with Debian's LLVM tools (llvm-lipo, llvm-objdump, llvm-nm).
Prints one line per check; exits 1 when any fails.
"""
import argparse
import glob
import json
import os
import plistlib
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NODE_API = re.compile(r'^_(napi|node_api)_\w+$')
# Exported by every Zig-linked image and not by Xcode's: the linker's own
# image symbols, and the C++ allocation functions of the libc++ Zig links in
# statically (a Mac links the system's libc++ dynamically).
ZIG_EXPORTS = re.compile(r'^(___dso_handle|__mh_dylib_header|__Z(nw|na|dl|da)\w*)$')
failures = []


def tool(name):
    for candidate in (name + '-14', name):
        path = shutil.which(candidate)
        if path:
            return path
    sys.exit('%s not found (Debian package llvm)' % name)


LIPO, OBJDUMP, NM = tool('llvm-lipo'), tool('llvm-objdump'), tool('llvm-nm')


def check(ok, what, detail=''):
    print('%-6s %s%s' % ('ok' if ok else 'FAILED', what, '' if ok or not detail else ': ' + detail))
    if not ok:
        failures.append(what)
    return ok


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def read_plist(path):
    """A property list (XML or binary) through libplist's plistutil."""
    xml = subprocess.run(['plistutil', '-i', path, '-f', 'xml', '-o', '-'],
                         check=True, capture_output=True).stdout
    return plistlib.loads(xml)


def cache_values(build):
    values = {}
    with open(os.path.join(build, 'CMakeCache.txt')) as cache:
        for line in cache:
            match = re.match(r'^([A-Za-z_0-9]+):[A-Z]+=(.*)$', line.rstrip('\n'))
            if match:
                values[match.group(1)] = match.group(2)
    return values


def archs_of(path):
    return sorted(run(LIPO, '-archs', path).split())


def build_versions(path):
    """minos of each architecture's LC_BUILD_VERSION."""
    found = {}
    for arch in archs_of(path):
        text = run(OBJDUMP, '--macho', '--private-headers', '--arch=' + arch, path)
        for block in text.split('Load command')[1:]:
            if re.search(r'cmd LC_BUILD_VERSION\b', block):
                found[arch] = re.search(r'minos (\S+)', block).group(1)
    return found


def load_commands(path, arch, command):
    text = run(OBJDUMP, '--macho', '--private-headers', '--arch=' + arch, path)
    values = []
    for block in text.split('Load command')[1:]:
        if re.search(r'cmd %s\b' % command, block):
            match = re.search(r'(?:name|path) (\S+)', block)
            values.append(match.group(1) if match else '')
    return values


def dynamically_looked_up(path, arch):
    """Undefined symbols no library is named for (-undefined dynamic_lookup)."""
    text = run(NM, '-m', '--undefined-only', '--arch=' + arch, path)
    return sorted(line.split()[-3] if line.endswith('(dynamically looked up)') else ''
                  for line in text.splitlines() if 'dynamically looked up' in line)


def exported(path, arch):
    text = run(NM, '--extern-only', '--defined-only', '--arch=' + arch, path)
    return sorted(line.split()[-1] for line in text.splitlines() if line.strip())


# What keywatch's hook thread must never reach. While the event tap's
# callback runs, the window server holds the input event back, so a wait on
# the main thread there stalls the keyboard of the whole system (and for
# good in a process whose main thread never runs the main queue). The names
# count as imports (with Mach-O's leading underscore) and as C strings, the
# form in which a library looks them up with dlsym.
MAIN_QUEUE = {'dispatch_sync', 'dispatch_sync_f', 'dispatch_barrier_sync', 'dispatch_barrier_sync_f',
              'dispatch_async_and_wait', 'dispatch_async_and_wait_f', '_dispatch_main_q',
              'dispatch_get_main_queue'}
MAIN_THREAD = MAIN_QUEUE | {'CFRunLoopGetMain', 'objc_msgSend', 'objc_getClass', 'objc_lookUpClass'}
# keywatch.node stops the main run loop when the hook ends (CFRunLoopStop
# returns at once); it may name the main run loop, never wait on the queue.
HOOK_PATH = {'libuiohook': MAIN_THREAD, 'keywatch': MAIN_QUEUE}


def imported(path, arch):
    text = run(NM, '--undefined-only', '--arch=' + arch, path)
    return {line.split()[-1][1:] for line in text.splitlines() if line.strip()}


def c_strings(path, arch):
    text = run(OBJDUMP, '--macho', '--section=__TEXT,__cstring', '--arch=' + arch, path)
    return {match.group(1) for match in re.finditer(r'^[0-9a-f]+\s+(.*)$', text, re.M)}


def check_hook_path(name, path, archs):
    for arch in archs:
        routes = sorted(HOOK_PATH[name] & imported(path, arch))
        routes += sorted('"%s"' % s for s in HOOK_PATH[name] & c_strings(path, arch))
        check(not routes, '%s (%s): the hook cannot wait on the main thread' % (name, arch),
              'reaches ' + ', '.join(routes))


def check_main_thread_routes(build):
    """The hook-path check on one configured build (one architecture)."""
    for name, file in (('libuiohook', 'libuiohook.dylib'), ('keywatch', 'keywatch.node')):
        found = glob.glob(os.path.join(build, 'addons', 'keywatch', '**', file), recursive=True)
        if found:
            check_hook_path(name, found[0], archs_of(found[0]))


def check_languages(build):
    """Every Objective-C(++) source compiled as Objective-C(++): a folder that
    enables the languages for itself alone leaves the others' .m/.mm files to
    the C/C++ rules (no Objective-C flags, warnings or standard)."""
    with open(os.path.join(build, 'compile_commands.json')) as f:
        commands = json.load(f)
    wrong = []
    for entry in commands:
        source = entry['file']
        want = {'.m': 'objective-c', '.mm': 'objective-c++'}.get(os.path.splitext(source)[1])
        if not want:
            continue
        words = entry.get('command', ' '.join(entry.get('arguments', []))).split()
        if not any(a == '-x' and b == want for a, b in zip(words, words[1:])):
            wrong.append(os.path.relpath(source, ROOT))
    check(not wrong, 'Objective-C(++) sources compiled as Objective-C(++) (OBJC/OBJCXX enabled at the top) in %s'
          % os.path.basename(os.path.normpath(build)),
          'compiled as C/C++: ' + ', '.join(wrong))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build-dir', default=os.path.join(ROOT, 'build-macos'))
    parser.add_argument('--archs', default='arm64,x86_64')
    parser.add_argument('--languages-only', metavar='BUILD',
                        help='only check how one configured build compiles Objective-C(++)')
    parser.add_argument('--main-thread-only', metavar='BUILD',
                        help="only check one build's keywatch for routes to the main thread")
    args = parser.parse_args()
    if args.languages_only:
        check_languages(args.languages_only)
        return 1 if failures else 0
    if args.main_thread_only:
        check_main_thread_routes(args.main_thread_only)
        return 1 if failures else 0
    archs = sorted(args.archs.split(','))
    unbuilt = [arch for arch in archs
               if not os.path.isfile(os.path.join(args.build_dir, arch, 'build.ninja'))]
    if unbuilt:
        print('FAILED no cross-build to inspect for %s under %s (macos-cross-build/cross-build.sh builds it)'
              % (', '.join(unbuilt), args.build_dir))
        return 1
    universal = os.path.join(args.build_dir, 'universal' if len(archs) > 1 else archs[0])
    arch_build = os.path.join(args.build_dir, archs[0])
    cache = cache_values(arch_build)
    for arch in archs:
        check_languages(os.path.join(args.build_dir, arch))
    with open(os.path.join(ROOT, 'package.json')) as package:
        version = json.load(package)['version']
    app_name, app_id = cache['VANTORA_CONTAINER_APP_NAME'], cache['VANTORA_CONTAINER_APP_BUNDLE_ID']
    extension_id, team = cache['VANTORA_CAMERA_EXTENSION_BUNDLE_ID'], cache['VANTORA_TEAM_ID']
    app_group = '%s.%s' % (team, cache['VANTORA_APP_GROUP_NAME'])
    bundle_version = cache.get('VANTORA_BUNDLE_BUILD_NUMBER') or version

    # Bundle layout.
    app = os.path.join(universal, 'camera-installer', app_name + '.app')
    extension = os.path.join(app, 'Contents', 'Library', 'SystemExtensions', extension_id + '.systemextension')
    expected = [
        os.path.join(app, 'Contents', 'Info.plist'),
        os.path.join(app, 'Contents', 'MacOS', 'lensbridge-setup'),
        os.path.join(extension, 'Contents', 'Info.plist'),
        os.path.join(extension, 'Contents', 'MacOS', extension_id),
        os.path.join(extension, 'Contents', 'Resources', 'placeholder.png'),
    ]
    missing = [os.path.relpath(path, universal) for path in expected if not os.path.isfile(path)]
    check(not missing, 'bundle layout of %s.app with the extension inside' % app_name, 'missing ' + ', '.join(missing))

    # Info.plist values.
    if os.path.isfile(expected[0]):
        info = read_plist(expected[0])
        want = {'CFBundleIdentifier': app_id, 'CFBundleExecutable': 'lensbridge-setup',
                'CFBundlePackageType': 'APPL', 'CFBundleVersion': bundle_version,
                'CFBundleShortVersionString': version, 'LSMinimumSystemVersion': '11.0'}
        wrong = ['%s=%r (want %r)' % (k, info.get(k), v) for k, v in want.items() if info.get(k) != v]
        check(not wrong, 'app Info.plist', '; '.join(wrong))
    if os.path.isfile(expected[2]):
        info = read_plist(expected[2])
        want = {'CFBundleIdentifier': extension_id, 'CFBundleExecutable': extension_id,
                'CFBundlePackageType': 'SYSX', 'CFBundleVersion': bundle_version,
                'CFBundleShortVersionString': version, 'LSMinimumSystemVersion': '13.0'}
        wrong = ['%s=%r (want %r)' % (k, info.get(k), v) for k, v in want.items() if info.get(k) != v]
        service = info.get('CMIOExtension', {}).get('CMIOExtensionMachServiceName', '')
        if not service.startswith(app_group + '.'):
            wrong.append('CMIOExtensionMachServiceName=%r does not start with the app group %s' % (service, app_group))
        if not extension_id.startswith(app_id + '.'):
            wrong.append('extension id %s does not start with the app id %s' % (extension_id, app_id))
        check(not wrong, 'extension Info.plist', '; '.join(wrong))

    # Mach-O products: architectures and minimum macOS.
    products = {
        'lensbridge-setup': (expected[1], '11.0'),
        'lensbridge': (expected[3], '13.0'),
    }
    for name in ('faultguard', 'faceprobe', 'typecatalog', 'keywatch'):
        found = glob.glob(os.path.join(universal, 'addons', name, '**', name + '.node'), recursive=True)
        check(len(found) == 1, 'addon %s.node built' % name, 'found %d' % len(found))
        if found:
            products[name] = (found[0], '13.0')
    uiohook = glob.glob(os.path.join(universal, 'addons', 'keywatch', '**', 'libuiohook.dylib'), recursive=True)
    check(len(uiohook) == 1, 'libuiohook.dylib built', 'found %d' % len(uiohook))
    if uiohook:
        products['libuiohook'] = (uiohook[0], '13.0')
    for name, (path, minos) in sorted(products.items()):
        if not os.path.isfile(path):
            continue
        have = archs_of(path)
        check(have == archs, '%s architectures %s' % (name, ' '.join(have)), 'want ' + ' '.join(archs))
        versions = build_versions(path)
        wrong = {a: v for a, v in versions.items() if v != minos}
        check(not wrong and len(versions) == len(have), '%s minimum macOS %s' % (name, minos),
              ', '.join('%s: %s' % kv for kv in sorted(versions.items())) or 'no LC_BUILD_VERSION')

    # Install names and run paths.
    for arch in archs:
        if 'faultguard' in products:
            ids = load_commands(products['faultguard'][0], arch, 'LC_ID_DYLIB')
            check(ids == ['@rpath/faultguard.node'], 'faultguard.node install name (%s)' % arch, repr(ids))
        if 'libuiohook' in products:
            ids = load_commands(products['libuiohook'][0], arch, 'LC_ID_DYLIB')
            check(ids == ['@rpath/libuiohook.dylib'], 'libuiohook install name (%s)' % arch, repr(ids))
        if 'keywatch' in products:
            path = products['keywatch'][0]
            rpaths = load_commands(path, arch, 'LC_RPATH')
            check('@loader_path' in rpaths, 'keywatch.node run path @loader_path (%s)' % arch, repr(rpaths))
            deps = load_commands(path, arch, 'LC_LOAD_DYLIB')
            check('@rpath/libuiohook.dylib' in deps, 'keywatch.node loads @rpath/libuiohook.dylib (%s)' % arch,
                  repr(deps))

    # Undefined and exported symbols.
    for name, (path, _) in sorted(products.items()):
        addon = name in ('faultguard', 'faceprobe', 'typecatalog', 'keywatch')
        for arch in archs:
            loose = dynamically_looked_up(path, arch)
            if addon:
                bad = [s for s in loose if not NODE_API.match(s)]
                check(not bad, '%s (%s): only Node-API left undefined' % (name, arch), ' '.join(bad[:20]))
                listed = os.path.join(arch_build, 'addons', name, name + '.exported-symbols')
                if os.path.isfile(listed):
                    with open(listed) as f:
                        allowed = {line.strip() for line in f if line.strip()}
                    extra = [s for s in exported(path, arch) if s not in allowed and not ZIG_EXPORTS.match(s)]
                    check(not extra, '%s (%s): exports only %s' % (name, arch, ' '.join(sorted(allowed))),
                          '%d more, e.g. %s' % (len(extra), ' '.join(extra[:8])))
            else:
                check(not loose, '%s (%s): nothing left undefined' % (name, arch), ' '.join(loose[:20]))
    for name in HOOK_PATH:
        if name in products:
            check_hook_path(name, products[name][0], archs)

    # Entitlements the bundles are signed with: a release's, and an ad hoc
    # app's, which has none that only a provisioning profile authorises.
    unrestricted = {'com.apple.security.app-sandbox': True,
                    'com.apple.security.application-groups': [app_group]}
    for label, path, want in (
            ('extension', os.path.join(arch_build, 'camera-extension', 'lensbridge.entitlements'),
             {'com.apple.security.app-sandbox': True,
              'com.apple.security.application-groups': [app_group]}),
            ('app', os.path.join(arch_build, 'camera-installer', 'macos', 'lensbridge-setup.entitlements'),
             {'com.apple.application-identifier': '%s.%s' % (team, app_id),
              'com.apple.developer.team-identifier': team,
              'com.apple.developer.system-extension.install': True,
              'com.apple.security.app-sandbox': True,
              'com.apple.security.application-groups': [app_group]}),
            ('ad hoc app', os.path.join(arch_build, 'camera-installer', 'macos', 'lensbridge-setup-adhoc.entitlements'),
             unrestricted)):
        if not check(os.path.isfile(path), '%s entitlements file' % label, path):
            continue
        have = read_plist(path)
        wrong = ['%s=%r (want %r)' % (k, have.get(k), v) for k, v in want.items() if have.get(k) != v]
        wrong += ['%s (not wanted)' % k for k in sorted(set(have) - set(want))]
        check(not wrong, '%s entitlements' % label, '; '.join(wrong))

    print('%d check(s) failed' % len(failures) if failures else 'all product checks passed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
