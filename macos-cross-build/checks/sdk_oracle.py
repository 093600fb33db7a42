"""Apple's declarations as the objc2 project machine-generates them from the
macOS SDK headers, read from the Rust sources of its framework crates
(pinned in sdk-oracle/Cargo.lock, sha256 included). Nothing is compiled:
the generated files follow a handful of fixed shapes, and this module
reads those shapes into an index of names.

    fetch()  -> folder of the vendored crates (cached under .tools/sdk-oracle)
    load()   -> Oracle

What the shapes mean:
- an `extern "C" { fn NAME(..) -> R; static NAME: T; }` block (`extern_c!`
  in objc2's runtime): a symbol the
  framework exports (wrapper functions carry such a block inside them);
- `// TODO: pub fn NAME(..)`: a function the headers define inline (the
  generator leaves those out), and a hand-written function that only names
  a C function in `#[doc(alias = "NAME")]` (e.g. CFRange::new for
  CFRangeMake, DispatchQueue::main for dispatch_get_main_queue): inline too;
- `extern_class!`, `extern_protocol!`, `extern_conformance!`,
  `extern_methods!` (in `impl CLASS` blocks and in category traits):
  classes with their superclasses, protocols, adopted protocols and methods;
- `pub const`, `bitflags!` and newtype `impl` blocks with
  `#[doc(alias = "C_NAME")]`: enum values and macro constants;
- `#[repr(C)] pub struct`: struct layouts; `pub type`: typedefs.
"""
import hashlib
import json
import os
import pickle
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
MANIFEST = os.path.join(HERE, 'sdk-oracle', 'Cargo.toml')
LOCK = os.path.join(HERE, 'sdk-oracle', 'Cargo.lock')
CACHE = os.path.join(ROOT, '.tools', 'sdk-oracle')

# Crate -> the framework or library whose exports it declares.
CRATES = {
    'objc2-core-foundation': 'CoreFoundation',
    'objc2-foundation': 'Foundation',
    'objc2-app-kit': 'AppKit',
    'objc2-core-graphics': 'CoreGraphics',
    'objc2-core-text': 'CoreText',
    'objc2-core-media': 'CoreMedia',
    'objc2-core-media-io': 'CoreMediaIO',
    'objc2-core-video': 'CoreVideo',
    'objc2-system-extensions': 'SystemExtensions',
    'objc2-io-kit': 'IOKit',
    'objc2-core-audio': 'CoreAudio',
    'dispatch2': 'libdispatch',
    'objc2': 'libobjc',
}


def locked_packages():
    """(name, version, sha256) of every package Cargo.lock pins."""
    packages = []
    with open(LOCK) as f:
        for block in f.read().split('[[package]]')[1:]:
            fields = dict(re.findall(r'^(\w+) = "([^"]*)"', block, re.M))
            if 'checksum' in fields:
                packages.append((fields['name'], fields['version'], fields['checksum']))
    return packages


def fetch(log=print):
    """The vendored crates' folder, fetched with cargo when the cache does not
    hold exactly what Cargo.lock pins. Every crate's sha256 is checked against
    the lock file (cargo checks the download; this checks the cache)."""
    with open(LOCK, 'rb') as f:
        key = hashlib.sha256(f.read()).hexdigest()[:16]
    folder = os.path.join(CACHE, key)
    packages = locked_packages()
    if not os.path.isfile(os.path.join(folder, '.complete')):
        cargo = shutil.which('cargo')
        if not cargo:
            sys.exit('cargo not found: it fetches the oracle crates from crates.io (Debian package cargo, or rustup)')
        log('fetching the oracle crates (%s) into %s' % (', '.join('%s %s' % p[:2] for p in packages
                                                                    if p[0] in CRATES),
                                                          os.path.relpath(folder, ROOT)))
        shutil.rmtree(CACHE, ignore_errors=True)
        os.makedirs(CACHE)
        run = subprocess.run([cargo, 'vendor', '--locked', '--versioned-dirs', '--manifest-path', MANIFEST,
                              folder], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit('cargo vendor failed:\n' + run.stderr)
        open(os.path.join(folder, '.complete'), 'w').close()
    for name, version, checksum in packages:
        path = os.path.join(folder, '%s-%s' % (name, version), '.cargo-checksum.json')
        with open(path) as f:
            have = json.load(f).get('package')
        if have != checksum:
            sys.exit('%s %s: sha256 %s, Cargo.lock pins %s' % (name, version, have, checksum))
    return folder


# --- reading the Rust sources -------------------------------------------

def matching(text, start, open_char, close_char):
    """Index just past the bracket that closes the one at start."""
    depth = 0
    i = start
    in_string = False
    while i < len(text):
        c = text[i]
        if in_string:
            if c == '\\':
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c == open_char:
            depth += 1
        elif c == close_char:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return len(text)


def split_top(text, sep=','):
    """Splits at sep outside <>, (), [] and {}."""
    parts, depth, current = [], 0, ''
    for c in text:
        if c in '<([{':
            depth += 1
        elif c in '>)]}':
            depth -= 1
        if c == sep and depth == 0:
            parts.append(current)
            current = ''
        else:
            current += c
    if current.strip():
        parts.append(current)
    return [p.strip() for p in parts if p.strip()]


def without_comments(text):
    return '\n'.join(line for line in text.split('\n') if not line.lstrip().startswith('//'))


def parse_params(text):
    params = []
    for part in split_top(text):
        if part in ('&self', '&mut self', 'self', '...') or part.startswith('this:'):
            params.append((part, None))
            continue
        name, _, kind = part.partition(':')
        params.append((name.strip(), kind.strip()))
    return params


class Function:
    def __init__(self, name, params, result, crate):
        self.name, self.params, self.result, self.crate = name, params, result, crate


class Klass:
    def __init__(self, name, supers, crate):
        self.name, self.supers, self.crate = name, supers, crate


class Oracle:
    def __init__(self):
        self.functions = {}    # C name -> Function (exported)
        self.statics = {}      # C name -> (type, crate)
        self.inline = {}       # C name -> crate (inline in the headers)
        self.aliases = {}      # C name -> crate (named by a doc alias)
        self.consts = {}       # C name -> (expression, type, scope dict, crate)
        self.scopes = {}       # enum type -> {Rust name of a value: expression}
        self.types = {}        # typedef name -> Rust type
        self.newtypes = {}     # newtype name -> Rust type
        self.structs = {}      # name -> ([(field, type)], packed, crate)
        self.classes = {}      # class name -> Klass
        self.protocols = {}    # protocol name -> (parents, crate)
        self.conformances = {}  # class name -> set of protocol names
        self.methods = {}      # class or protocol name -> {(selector, instance): optional}
        self.crate_versions = {}

    # The objc2 name of a protocol when it differs from the Objective-C one.
    PROTOCOL_NAMES = {'NSObjectProtocol': 'NSObject'}

    def protocol_name(self, rust):
        return self.PROTOCOL_NAMES.get(rust, rust)

    def read_crate(self, crate, folder):
        for base, dirs, files in os.walk(os.path.join(folder, 'src')):
            dirs.sort()
            for name in sorted(files):
                if name.endswith('.rs'):
                    with open(os.path.join(base, name), encoding='utf-8') as f:
                        self.read_file(crate, f.read())

    def read_file(self, crate, raw):
        for name in re.findall(r'^\s*// TODO: pub fn (\w+)\(', raw, re.M):
            self.inline.setdefault(name, crate)
        text = without_comments(raw)
        tests = re.search(r'#\[cfg\(test\)\]\s*mod tests', text)
        if tests:
            text = text[:tests.start()]
        for alias in re.findall(r'#\[doc\(alias = "(\w+)"\)\]', text):
            self.aliases.setdefault(alias, crate)
        self.read_extern_blocks(crate, text)
        self.read_types(crate, text)
        self.read_consts(crate, text)
        self.read_classes(crate, text)
        self.read_protocols(crate, text)
        self.read_method_blocks(crate, text)

    def read_extern_blocks(self, crate, text):
        # objc2's runtime declarations use its own extern_c! blocks.
        for match in re.finditer(r'(?:extern\s+"C(?:-unwind)?"|\bextern_c(?:_unwind)?!)\s*\{', text):
            body = text[match.end():matching(text, match.end() - 1, '{', '}') - 1]
            for fn in re.finditer(r'\bfn\s+(\w+)\s*\(', body):
                end = matching(body, fn.end() - 1, '(', ')')
                params = parse_params(body[fn.end():end - 1])
                rest = body[end:body.find(';', end)]
                result = rest.split('->', 1)[1].strip() if '->' in rest else '()'
                self.functions.setdefault(fn.group(1), Function(fn.group(1), params, result, crate))
            for static in re.finditer(r'\bstatic\s+(?:mut\s+)?(\w+)\s*:\s*([^;]+);', body):
                self.statics.setdefault(static.group(1), (' '.join(static.group(2).split()), crate))

    def read_types(self, crate, text):
        for match in re.finditer(r'^\s*pub type (\w+)(?:<[^=]*>)?\s*=\s*([^;]+);', text, re.M):
            self.types.setdefault(match.group(1), ' '.join(match.group(2).split()))
        for match in re.finditer(r'pub struct (\w+)\(pub ([\w:]+)\);', text):
            self.newtypes.setdefault(match.group(1), match.group(2))
        for match in re.finditer(r'#\[repr\(C(?:,\s*packed\((\d+)\))?\)\]\s*(?:#\[[^\]]*\]\s*)*pub struct (\w+)\s*\{',
                                 text):
            end = matching(text, match.end() - 1, '{', '}')
            fields = re.findall(r'pub (\w+):\s*([^,\n]+),', text[match.end():end - 1])
            self.structs.setdefault(match.group(2), ([(n, t.strip()) for n, t in fields],
                                                     int(match.group(1)) if match.group(1) else None, crate))

    def read_consts(self, crate, text):
        # Top-level constants (macros and anonymous enums).
        for match in re.finditer(r'^pub (?:const|static) (\w+):\s*([^=]+?)\s*=\s*([^;]+);', text, re.M):
            self.consts.setdefault(match.group(1), (match.group(3), match.group(2), {}, crate))
        # Enum values: impl blocks of newtypes and bitflags.
        for match in re.finditer(r'^\s*impl (\w+)(?:\s*:\s*(\w+))?\s*\{', text, re.M):
            end = matching(text, match.end() - 1, '{', '}')
            body = text[match.end():end - 1]
            owner = match.group(1)
            kind = match.group(2) or self.newtypes.get(owner) or owner
            scope = {}
            entries = []
            for entry in re.finditer(r'((?:#\[[^\]]*\]\s*)*)(?:pub )?const (\w+)(?::\s*[\w:]+)?\s*=\s*([^;]+);', body):
                scope[entry.group(2)] = entry.group(3)
                alias = re.search(r'#\[doc\(alias = "(\w+)"\)\]', entry.group(1))
                if alias:
                    entries.append((alias.group(1), entry.group(3)))
            self.scopes.setdefault(owner, {}).update(scope)
            for c_name, expression in entries:
                self.consts.setdefault(c_name, (expression, kind, scope, crate))

    def read_classes(self, crate, text):
        for match in re.finditer(r'extern_class!\(', text):
            body = text[match.end():matching(text, match.end() - 1, '(', ')') - 1]
            name = re.search(r'pub struct (\w+)', body)
            if not name:
                continue
            renamed = re.search(r'#\[name = "(\w+)"\]', body)
            supers = re.search(r'#\[unsafe\(super\((.*?)\)\)\]', body)
            klass = Klass(renamed.group(1) if renamed else name.group(1),
                          [re.sub(r'<.*', '', s) for s in split_top(supers.group(1))] if supers else [], crate)
            self.classes.setdefault(klass.name, klass)
        for match in re.finditer(r'extern_conformance!\(\s*unsafe impl(?:<(?:[^<>]|<[^<>]*>)*>)?\s+(\w+)\s+for\s+(\w+)',
                                 text):
            self.conformances.setdefault(match.group(2), set()).add(self.protocol_name(match.group(1)))

    def read_protocols(self, crate, text):
        for match in re.finditer(r'extern_protocol!\(', text):
            end = matching(text, match.end() - 1, '(', ')')
            body = text[match.end():end - 1]
            head = re.search(r'pub unsafe trait (\w+)\s*(?::\s*([^{]*))?\{', body)
            if not head:
                continue
            renamed = re.search(r'#\[name = "(\w+)"\]', body[:head.start()])
            name = renamed.group(1) if renamed else self.protocol_name(head.group(1))
            parents = [self.protocol_name(p.strip()) for p in (head.group(2) or '').split('+')
                       if p.strip() and not p.strip().startswith('?')]
            self.protocols.setdefault(name, (parents, crate))
            self.add_methods(name, body[head.end():])

    def read_method_blocks(self, crate, text):
        # impl CLASS { extern_methods!(...) }
        for match in re.finditer(r'^impl(?:<(?:[^<>]|<[^<>]*>)*>)?\s+(\w+)(?:<[^{]*>)?\s*\{\s*extern_methods!\(',
                                 text, re.M):
            end = matching(text, match.end() - 1, '(', ')')
            self.add_methods(match.group(1), text[match.end():end - 1])
        # Categories on a class of another crate: a trait implemented for it.
        categories = {}
        for match in re.finditer(r'pub unsafe trait (\w+):\s*ClassType[^{]*\{\s*extern_methods!\(', text):
            end = matching(text, match.end() - 1, '(', ')')
            categories[match.group(1)] = text[match.end():end - 1]
        for trait, body in categories.items():
            for target in re.findall(r'unsafe impl %s for (\w+)' % trait, text):
                self.add_methods(target, body)

    def add_methods(self, owner, body):
        table = self.methods.setdefault(owner, {})
        previous_end = 0
        for match in re.finditer(r'#\[unsafe\(method\(([\w:]+)\)\)\]', body):
            fn = re.compile(r'\bfn\s+\w+\s*\(').search(body, match.end())
            if not fn:
                continue
            params_end = matching(body, fn.end() - 1, '(', ')')
            params = body[fn.end():params_end - 1].strip()
            instance = params.startswith(('&self', '&mut self', 'this:', 'self'))
            window = body[previous_end:fn.start()]
            optional = '#[optional]' in window
            selector = match.group(1).rstrip('_')
            table[(selector, instance)] = optional
            previous_end = body.find(';', params_end) + 1 or params_end

    # --- queries -----------------------------------------------------------

    def ancestors(self, name):
        klass = self.classes.get(name)
        return [name] + (klass.supers if klass else [])

    def adopted(self, name):
        """Every protocol a class adopts, directly, through its superclasses
        or through the protocols' own parents."""
        found = set()
        for klass in self.ancestors(name):
            found |= self.conformances.get(klass, set())
        pending = list(found)
        while pending:
            parents, _ = self.protocols.get(pending.pop(), ([], None))
            for parent in parents:
                if parent not in found:
                    found.add(parent)
                    pending.append(parent)
        return found

    def find_method(self, owner, selector, instance, is_protocol=False):
        """(found, optional) on owner or what it inherits."""
        chain = [owner] if is_protocol else self.ancestors(owner)
        for name in chain:
            table = self.methods.get(name, {})
            if (selector, instance) in table:
                return True, table[(selector, instance)]
        if is_protocol:
            for parent in self.protocols.get(owner, ([], None))[0]:
                found, optional = self.find_method(parent, selector, instance, True)
                if found:
                    return found, optional
        return False, False


def load(log=print):
    """The index, read from the crates once and then kept beside them (keyed
    by this reader's own source, so a change to it reads them again)."""
    folder = fetch(log)
    with open(os.path.abspath(__file__), 'rb') as f:
        index = os.path.join(folder, 'index-%s.pickle' % hashlib.sha256(f.read()).hexdigest()[:16])
    if os.path.isfile(index):
        with open(index, 'rb') as f:
            return pickle.load(f)
    oracle = read(folder)
    with open(index + '.part', 'wb') as f:
        pickle.dump(oracle, f)
    os.replace(index + '.part', index)
    return oracle


def read(folder):
    oracle = Oracle()
    # The root class, written by hand in objc2 (no extern_class!).
    oracle.classes['NSObject'] = Klass('NSObject', [], 'objc2')
    oracle.conformances['NSObject'] = {'NSObject'}
    for name, version, _ in locked_packages():
        if name in CRATES:
            oracle.crate_versions[name] = version
            oracle.read_crate(name, os.path.join(folder, '%s-%s' % (name, version)))
    return oracle
