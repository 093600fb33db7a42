#!/usr/bin/env python3
"""Checks the stand-in SDK against Apple's declarations as the objc2 crates
machine-generate them from the macOS SDK (sdk_oracle.py; fetched into
.tools/sdk-oracle, pinned with their sha256). The stand-in stays ours; the
crates are only read.

Compared, for every declaration of the stand-in that an oracle covers:
- classes (superclass, the framework that exports them) and protocols, and
  the protocols each class adopts;
- selectors: on the class, its superclasses or their categories, class or
  instance method (a selector carries its argument count);
- properties: getter, and setter unless readonly (and readonly where
  Apple's is);
- C functions: exported or inline, argument count, the kind and width of
  every argument and of the result;
- extern constants: exported, by that framework, kind and width;
- enum values and macro constants: value, and the enum's integer width;
- struct layouts: fields in order, their kinds and widths, packing;
- every symbol and class of each .tbd stub: exported by that framework,
  not inline;
- the constants portable code hard-codes that must equal Apple's.
What no oracle covers is counted and named in the summary.

    check-sdk-against-oracle.py [--sdk DIR] [--zig ZIG] [--clang CLANG] [--verbose]

Exits 1 on any mismatch; each is printed with the declaration it names.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import clang_ast  # noqa: E402
import sdk_oracle  # noqa: E402

FRAMEWORK_CRATES = {framework: crate for crate, framework in sdk_oracle.CRATES.items()}

# The constants portable code hard-codes: (expression, Apple's name).
PORTABLE_HEADERS = [
    'camera-extension/core/CameraConstants.h',
    'platform/camera/include/camera/Media.h',
    'platform/camera/include/camera/MediaTime.h',
    'platform/camera/include/camera/Objects.h',
    'platform/system-extensions/include/system_extensions/extension_request.h',
    'addons/typecatalog/source/font_source.h',
]
PORTABLE_INCLUDES = ['camera-extension/core', 'platform/camera/include', 'platform/system-extensions/include',
                     'addons/typecatalog/source']
PORTABLE_CONSTANTS = [
    ('lensbridge::kCameraPixelFormat', 'kCVPixelFormatType_32BGRA'),
    ('lensbridge::kCameraDeviceTransportType', 'kAudioDeviceTransportTypeVirtual'),
    ('camera::kCVReturnSuccess', 'kCVReturnSuccess'),
    ('camera::kCVReturnWouldExceedAllocationThreshold', 'kCVReturnWouldExceedAllocationThreshold'),
    ('camera::kCVReturnPoolAllocationFailed', 'kCVReturnPoolAllocationFailed'),
    ('camera::kMediaTimeFlagValid', 'kCMTimeFlags_Valid'),
    ('camera::kMediaTimeFlagHasBeenRounded', 'kCMTimeFlags_HasBeenRounded'),
    ('camera::kMediaTimeFlagPositiveInfinity', 'kCMTimeFlags_PositiveInfinity'),
    ('camera::kMediaTimeFlagNegativeInfinity', 'kCMTimeFlags_NegativeInfinity'),
    ('camera::kMediaTimeFlagIndefinite', 'kCMTimeFlags_Indefinite'),
    ('camera::StreamDirection::source', 'CMIOExtensionStreamDirectionSource'),
    ('camera::StreamDirection::sink', 'CMIOExtensionStreamDirectionSink'),
    ('camera::StreamClockType::hostTime', 'CMIOExtensionStreamClockTypeHostTime'),
    ('camera::kDiscontinuityNone', 'CMIOExtensionStreamDiscontinuityFlagNone'),
    ('sysext::ReplacementAction::cancel', 'OSSystemExtensionReplacementActionCancel'),
    ('sysext::ReplacementAction::replace', 'OSSystemExtensionReplacementActionReplace'),
    ('sysext::request_result::completed', 'OSSystemExtensionRequestCompleted'),
    ('sysext::request_result::willCompleteAfterReboot', 'OSSystemExtensionRequestWillCompleteAfterReboot'),
    ('typecatalog::symbolic::kItalic', 'kCTFontTraitItalic'),
    ('typecatalog::symbolic::kBold', 'kCTFontTraitBold'),
    ('typecatalog::symbolic::kExpanded', 'kCTFontTraitExpanded'),
    ('typecatalog::symbolic::kCondensed', 'kCTFontTraitCondensed'),
    ('typecatalog::symbolic::kMonospace', 'kCTFontTraitMonoSpace'),
]

# IOKit's audio transport types are Core Audio's codes under other names;
# objc2 generates Core Audio's.
SECOND_NAMES = {'kIOAudioDeviceTransportType' + kind: 'kAudioDeviceTransportType' + kind
                for kind in ('BuiltIn', 'PCI', 'USB', 'FireWire', 'Virtual')}
# Declarations objc2 writes by hand in its runtime crate, so that no
# generated declaration carries them.
HAND_WRITTEN = {'NSOrderedAscending', 'NSOrderedSame', 'NSOrderedDescending'}
# Reasons a declaration is not compared (the summary counts them).
RETAIN_RELEASE = 'retain/release functions (objc2 manages ownership itself and declares none)'
VARIADIC = 'variadic functions and methods (the oracle leaves them out)'
BRIDGING = 'ARC bridging functions (the oracle declares none)'
UNREDUCED = 'values the oracle gives as an expression it cannot reduce'
INLINE_ONLY_OURS = 'inline helpers the oracle leaves out'

# Symbols the compiler itself refers to, listed in the stubs by hand
# (make-stubs.py): constant strings, empty collection literals.
COMPILER_SYMBOLS = {'___CFConstantStringClassReference', '___NSArray0__', '___NSDictionary0__'}

# --- kinds and widths of scalar types ------------------------------------

C_SCALARS = {
    'char': ('int', 8), 'signed char': ('int', 8), 'unsigned char': ('int', 8), '_Bool': ('int', 8),
    'bool': ('int', 8), 'short': ('int', 16), 'unsigned short': ('int', 16), 'int': ('int', 32),
    'unsigned int': ('int', 32), 'long': ('int', 64), 'unsigned long': ('int', 64), 'long long': ('int', 64),
    'unsigned long long': ('int', 64), 'float': ('float', 32), 'double': ('float', 64), 'void': ('void', 0),
    '__int128': ('int', 128), 'unsigned __int128': ('int', 128),
}
RUST_SCALARS = {
    'i8': ('int', 8), 'u8': ('int', 8), 'bool': ('int', 8), 'i16': ('int', 16), 'u16': ('int', 16),
    'i32': ('int', 32), 'u32': ('int', 32), 'i64': ('int', 64), 'u64': ('int', 64), 'isize': ('int', 64),
    'usize': ('int', 64), 'f32': ('float', 32), 'f64': ('float', 64), 'c_char': ('int', 8),
    'c_schar': ('int', 8), 'c_uchar': ('int', 8), 'c_short': ('int', 16), 'c_ushort': ('int', 16),
    'c_int': ('int', 32), 'c_uint': ('int', 32), 'c_long': ('int', 64), 'c_ulong': ('int', 64),
    'c_longlong': ('int', 64), 'c_ulonglong': ('int', 64), 'c_float': ('float', 32), 'c_double': ('float', 64),
    '()': ('void', 0), 'Bool': ('int', 8), 'InnerFloat': ('float', 64), 'Boolean': ('int', 8),
}
SIGNED = {'i8', 'i16', 'i32', 'i64', 'isize', 'c_char', 'c_schar', 'c_short', 'c_int', 'c_long', 'c_longlong'}


def describe(kind):
    if kind is None:
        return '?'
    return kind[1] if kind[0] == 'struct' else '%s%d' % (kind[0], kind[1]) if kind[0] != 'ptr' else 'pointer'


class Report:
    def __init__(self, verbose):
        self.verbose = verbose
        self.agree = {}
        self.mismatches = []
        self.uncovered = {}   # reason -> [names]

    def ok(self, category, name, detail=''):
        self.agree[category] = self.agree.get(category, 0) + 1
        if self.verbose:
            print('ok        %s %s%s' % (category, name, ' (%s)' % detail if detail else ''))

    def bad(self, category, name, detail):
        self.mismatches.append((category, name, detail))
        print('MISMATCH  %s %s: %s' % (category, name, detail))

    def not_covered(self, reason, name):
        self.uncovered.setdefault(reason, []).append(name)


# --- the oracle's side ----------------------------------------------------

class RustTypes:
    def __init__(self, oracle):
        self.oracle = oracle

    def kind(self, text, depth=0):
        t = ' '.join(text.replace('\n', ' ').split())
        t = re.sub(r'^(const|mut)\s+', '', t)
        if depth > 12:
            return None
        if (t.startswith(('&', '*', 'NonNull<', 'Option<', 'extern', 'unsafe extern', 'CFRetained<', 'Retained<'))
                or 'fn(' in t or t.startswith('Allocated<')):
            if t.startswith('Option<') and not re.match(r'Option<\s*(&|NonNull|unsafe|extern|fn)', t):
                return self.kind(t[len('Option<'):-1], depth + 1)
            return ('ptr', 64)
        t = t.split('::')[-1]
        base = re.sub(r'<.*$', '', t)
        if base in RUST_SCALARS:
            return RUST_SCALARS[base]
        if base in self.oracle.structs:
            return ('struct', base)
        if base in self.oracle.newtypes:
            return self.kind(self.oracle.newtypes[base], depth + 1)
        if base in self.oracle.types:
            return self.kind(self.oracle.types[base], depth + 1)
        if base in self.oracle.classes or base in ('AnyObject', 'AnyClass', 'Sel', 'AnyProtocol'):
            return ('ptr', 64)
        return None

    def signed(self, text, depth=0):
        t = text.split('::')[-1].strip()
        if depth > 12:
            return False
        if t in SIGNED:
            return True
        nxt = self.oracle.newtypes.get(t) or self.oracle.types.get(t)
        return self.signed(nxt, depth + 1) if nxt else False


def rust_value(oracle, c_name, seen=()):
    """The integer value of an oracle constant, or None when it is not a
    plain integer expression."""
    if c_name in seen or c_name not in oracle.consts:
        return None
    expression, kind, scope, _ = oracle.consts[c_name]

    def resolve(name, where):
        if where is not None and name in where:
            return evaluate(where[name], where)
        if name in oracle.consts:
            return rust_value(oracle, name, seen + (c_name,))
        return None

    def other_type(match):
        scope = oracle.scopes.get(match.group(1), {})
        return '(%s)' % _v(evaluate(scope[match.group(2)], scope) if match.group(2) in scope else None)

    def evaluate(text, where):
        for kind, bits, signed in (('u8', 8, 0), ('u16', 16, 0), ('u32', 32, 0), ('u64', 64, 0), ('usize', 64, 0),
                                   ('i8', 8, 1), ('i16', 16, 1), ('i32', 32, 1), ('i64', 64, 1), ('isize', 64, 1)):
            text = text.replace('%s::MAX' % kind, str((1 << (bits - signed)) - 1))
        text = re.sub(r'\bSelf::(\w+)(\.0|\.bits\(\))?', lambda m: '(%s)' % _v(resolve(m.group(1), where)), text)
        text = re.sub(r'\b(\w+)::(\w+)(\.0|\.bits\(\))', other_type, text)
        text = re.sub(r'\bSelf\(', '(', text)
        text = re.sub(r'\bas\s+\w+', '', text)
        text = re.sub(r'(0x[0-9a-fA-F_]+|\b\d[\d_]*)(?:u8|u16|u32|u64|usize|i8|i16|i32|i64|isize)?\b',
                      lambda m: str(int(m.group(1).replace('_', ''), 0)), text)
        text = re.sub(r'!(?!=)', '~', text)
        text = re.sub(r'\b([A-Za-z_]\w*)\b', lambda m: '(%s)' % _v(resolve(m.group(1), None)), text)
        if not re.fullmatch(r'[\d\s()|&^~<>+\-*/]+', text) or 'None' in text:
            return None
        try:
            return eval(text, {'__builtins__': {}}, {})  # digits and operators only (checked above)
        except Exception:
            return None

    def _v(value):
        return 'None' if value is None else str(value)

    return evaluate(expression, scope)


def normalize(value, bits, signed):
    value &= (1 << bits) - 1
    if signed and value >= 1 << (bits - 1):
        value -= 1 << bits
    return value


# --- our side: the stand-in headers through clang's syntax tree -----------

def sdk_paths(sdk):
    return os.path.join(sdk, 'System', 'Library', 'Frameworks'), os.path.join(sdk, 'usr', 'include')


class Declarations(clang_ast.FileTracker):
    """Top-level declarations of the stand-in, each with the file it is in."""

    def __init__(self):
        super().__init__()
        self.items = []   # (file, decl)

    def visit(self, decl):
        if 'loc' in decl:
            self.track(decl['loc'])
        here = self.file
        for key, value in decl.items():
            if key not in ('loc', 'inner'):
                self.track(value)
        if decl.get('kind') == 'LinkageSpecDecl':
            for child in decl.get('inner', []):
                self.visit(child)
            return
        self.items.append((here, decl))
        for child in decl.get('inner', []):
            self.track(child)


def ast_dump(compiler, args, source_text, suffix, cwd):
    source = os.path.join(cwd, 'probe' + suffix)
    with open(source, 'w') as out:
        out.write(source_text)
    run = subprocess.run([compiler] + args + ['-fsyntax-only', source, '-Xclang', '-ast-dump=json'],
                         capture_output=True, text=True, cwd=cwd)
    problems = [line for line in run.stderr.splitlines()
                if not line.endswith('error: FileNotFound') and ('error' in line or 'fatal' in line)]
    if problems or not run.stdout:
        sys.exit('the headers do not compile for the oracle check:\n' + run.stderr)
    collected = Declarations()
    for decl in json.loads(run.stdout).get('inner', []):
        collected.visit(decl)
    return collected.items


INTEGER_MACRO = re.compile(r'^\(*\s*(?:\(\s*\w+\s*\)\s*)?[-~]?\s*(?:0x[0-9a-fA-F]+|\d+)[uUlL]*\s*(?:<<\s*\d+\s*)?\)*$')
STRING_MACRO = re.compile(r'^"([^"\\]*)"$')


def header_macros(paths):
    """Object-like macros defined in our headers: name -> (body, file)."""
    found = {}
    for path in paths:
        with open(path) as f:
            for line in f:
                match = re.match(r'^\s*#\s*define\s+(\w+)(?!\()\s+(.+?)\s*(?://.*)?$', line)
                if match:
                    found[match.group(1)] = (match.group(2), path)
    return found


def header_files(folder):
    found = []
    for base, dirs, files in os.walk(folder):
        dirs.sort()
        found += [os.path.join(base, name) for name in sorted(files) if name.endswith('.h')]
    return found


# --- the comparison ---------------------------------------------------------

class Checker:
    def __init__(self, oracle, report):
        self.oracle = oracle
        self.rust = RustTypes(oracle)
        self.report = report
        self.enums = {}    # enum name -> C kind of its underlying type
        self.records = {}  # record name -> True
        self.typedefs = {}  # typedef name -> type node of what it names
        self.record_aliases = {}  # record name -> typedef names of it
        self.skipped = {}  # C name -> reason it is not compared (for the stubs)

    def c_kind(self, type_node, depth=0):
        if not type_node or depth > 12:
            return None
        text = type_node.get('desugaredQualType') or type_node.get('qualType', '')
        text = re.sub(r'\b(const|volatile|_Nonnull|_Nullable|_Null_unspecified|__strong|__weak|'
                      r'__unsafe_unretained|__autoreleasing|restrict|__restrict)\b', '', text)
        text = ' '.join(text.split())
        if '*' in text or '^' in text or '(' in text or text in ('id', 'Class', 'SEL', 'instancetype') \
                or text.startswith(('id<', 'id <')):
            return ('ptr', 64)
        if text.startswith('enum '):
            return self.enums.get(text[5:])
        text = re.sub(r'^struct ', '', text)
        if text in C_SCALARS:
            return C_SCALARS[text]
        if text in self.records:
            return ('struct', text)
        if text in self.typedefs:
            return self.c_kind(self.typedefs[text], depth + 1)
        return None

    def skip(self, reason, name):
        self.skipped[name] = reason
        self.report.not_covered(reason, name)

    def function_type_parts(self, decl):
        params = [child for child in decl.get('inner', []) if child.get('kind') == 'ParmVarDecl']
        result = decl['type']['qualType'].split('(')[0].strip()
        return params, {'qualType': result}

    def check_function(self, framework, decl):
        name = decl['name']
        oracle = self.oracle
        crate = FRAMEWORK_CRATES.get(framework)
        inline_here = decl.get('inline') or decl.get('storageClass') == 'static' or \
            any(child.get('kind') == 'CompoundStmt' for child in decl.get('inner', []))
        if crate is None:
            self.report.not_covered('no oracle for %s' % framework, name)
            return
        exported = oracle.functions.get(name)
        inline_there = name in oracle.inline or (name in oracle.aliases and exported is None)
        if exported is None and not inline_there:
            reason = None
            if decl.get('variadic') or 'va_list' in decl['type']['qualType']:
                reason = VARIADIC
            elif re.search(r'(Retain|Release)$', name) and not name.startswith('CFBridging'):
                reason = RETAIN_RELEASE
            elif name.startswith('CFBridging'):
                reason = BRIDGING
            elif inline_here:
                reason = INLINE_ONLY_OURS
            if reason:
                self.skip(reason, name)
                return
        if exported is None and inline_there:
            if inline_here:
                self.report.ok('function', name, 'inline')
            else:
                self.report.bad('function', name, 'exported by the stand-in, but inline in %s\'s headers '
                                '(%s exports no _%s)' % (framework, framework, name))
            return
        if exported is None:
            self.report.bad('function', name, 'no such function in %s (%s %s)'
                            % (framework, crate, oracle.crate_versions.get(crate)))
            return
        if inline_here:
            self.report.bad('function', name, 'inline in the stand-in, but %s exports it' % framework)
            return
        if sdk_oracle.CRATES.get(exported.crate) != framework:
            self.report.bad('function', name, 'declared in %s, but exported by %s'
                            % (framework, sdk_oracle.CRATES.get(exported.crate)))
            return
        params, result = self.function_type_parts(decl)
        theirs = [p for p in exported.params if p[0] != '...']
        if len(params) != len(theirs):
            self.report.bad('function', name, '%d argument(s), Apple\'s has %d' % (len(params), len(theirs)))
            return
        wrong = []
        for index, (mine, (pname, ptype)) in enumerate(zip(params, theirs)):
            a, b = self.c_kind(mine.get('type')), self.rust.kind(ptype)
            if a and b and a != b:
                wrong.append('argument %d (%s) is %s, Apple\'s %s' % (index + 1, mine.get('name', '?'),
                                                                    describe(a), describe(b)))
        a = self.c_kind(result)
        b = self.rust.kind(exported.result)
        if exported.result.startswith(('Option<NonNull', 'NonNull')):
            b = ('ptr', 64)
        if a and b and a != b and not (a == ('void', 0) and b is None):
            wrong.append('result is %s, Apple\'s %s' % (describe(a), describe(b)))
        if wrong:
            self.report.bad('function', name, '; '.join(wrong))
        else:
            self.report.ok('function', name, '%d argument(s)' % len(params))

    def check_variable(self, framework, decl):
        name = decl['name']
        crate = FRAMEWORK_CRATES.get(framework)
        if crate is None:
            self.report.not_covered('no oracle for %s' % framework, name)
            return
        static = self.oracle.statics.get(name)
        if static is None:
            self.report.bad('constant', name, 'not exported by %s' % framework)
            return
        kind, where = static
        if sdk_oracle.CRATES.get(where) != framework:
            self.report.bad('constant', name, 'declared in %s, but exported by %s'
                            % (framework, sdk_oracle.CRATES.get(where)))
            return
        a, b = self.c_kind(decl.get('type')), self.rust.kind(kind)
        if a and b and a != b:
            self.report.bad('constant', name, 'is %s, Apple\'s %s' % (describe(a), describe(b)))
        else:
            self.report.ok('constant', name)

    def check_enum(self, framework, decl):
        constants = [child for child in decl.get('inner', []) if child.get('kind') == 'EnumConstantDecl']
        fixed = decl.get('fixedUnderlyingType')
        mine_kind = self.c_kind(fixed) if fixed else ('int', 32)
        value = -1
        for constant in constants:
            name = constant['name']
            value += 1  # a value without an initializer follows the one before
            folded = folded_value(constant)
            if folded is not None:
                value = folded
            if framework not in FRAMEWORK_CRATES:
                self.report.not_covered('no oracle for %s' % framework, name)
            elif name in HAND_WRITTEN:
                self.report.not_covered('hand-written in objc2 (no generated declaration)', name)
            elif SECOND_NAMES.get(name, name) not in self.oracle.consts:
                reason = 'no oracle for %s' % framework if name.startswith('kIOAudio') else None
                if reason:
                    self.report.not_covered(reason + ' audio types (Core Audio has no such code)', name)
                else:
                    self.report.bad('enum value', name, 'no such value in %s\'s headers' % framework)
            else:
                self.compare_value('enum value', name, value, mine_kind, fixed is not None)

    def compare_value(self, category, name, value, mine_kind, check_width):
        apple = SECOND_NAMES.get(name, name)
        expression, kind, _, _ = self.oracle.consts[apple]
        theirs = rust_value(self.oracle, apple)
        their_kind = self.rust.kind(kind)
        if theirs is None or value is None:
            self.report.not_covered(UNREDUCED, name)
            return
        if check_width and mine_kind and their_kind and mine_kind != their_kind:
            self.report.bad(category, name, 'type is %s, Apple\'s %s' % (describe(mine_kind), describe(their_kind)))
            return
        bits = (their_kind or mine_kind or ('int', 64))[1] or 64
        if their_kind and their_kind[0] != 'int':
            bits = 64
        signed = self.rust.signed(kind)
        if normalize(value, bits, signed) != normalize(theirs, bits, signed):
            self.report.bad(category, name, 'is %d, Apple\'s is %d' % (value, normalize(theirs, bits, signed)))
        else:
            self.report.ok(category, name, str(value))

    def check_record(self, framework, decl):
        name = decl.get('name')
        fields = [(f.get('name'), self.c_kind(f.get('type'))) for f in decl.get('inner', [])
                  if f.get('kind') == 'FieldDecl']
        packed = any(child.get('kind') in ('MaxFieldAlignmentAttr', 'PackedAttr') for child in decl.get('inner', []))
        theirs = None
        for candidate in [name] + self.record_aliases.get(name, []):
            theirs = theirs or self.oracle.structs.get(candidate)
        if theirs is None:
            if framework in FRAMEWORK_CRATES:
                self.report.bad('struct', name, 'no such struct in Apple\'s headers')
            else:
                self.report.not_covered('no oracle for %s' % framework, name)
            return
        their_fields = [(n, self.rust.kind(t)) for n, t in theirs[0]]
        problems = []
        if [f[0] for f in fields] != [f[0] for f in their_fields]:
            problems.append('fields %s, Apple\'s %s' % (', '.join(f[0] for f in fields),
                                                       ', '.join(f[0] for f in their_fields)))
        else:
            for (field, a), (_, b) in zip(fields, their_fields):
                if a and b and a != b:
                    problems.append('%s is %s, Apple\'s %s' % (field, describe(a), describe(b)))
        if bool(theirs[1]) != packed:
            problems.append('packed' if packed else 'not packed, Apple\'s is packed(%s)' % theirs[1])
        if problems:
            self.report.bad('struct', name, '; '.join(problems))
        else:
            self.report.ok('struct', name, '%d fields' % len(fields))

    def check_interface(self, framework, decl, category_of=None):
        name = category_of or decl['name']
        oracle = self.oracle
        if framework not in FRAMEWORK_CRATES and category_of is None:
            self.report.not_covered('no oracle for %s' % framework, name)
            return
        if category_of is None and not decl['super'].get('name'):
            return  # a forward declaration (@class)
        if category_of is None:
            klass = oracle.classes.get(name)
            if klass is None:
                self.report.bad('class', name, 'no such class in Apple\'s headers')
                return
            mine_super = decl.get('super', {}).get('name')
            their_super = klass.supers[0] if klass.supers else None
            problems = []
            if mine_super != their_super:
                problems.append('superclass %s, Apple\'s %s' % (mine_super, their_super))
            if sdk_oracle.CRATES.get(klass.crate) != framework:
                problems.append('declared in %s, but %s exports it' % (framework, sdk_oracle.CRATES.get(klass.crate)))
            adopted = oracle.adopted(name)
            for protocol in decl.get('protocols', []):
                if protocol['name'] not in adopted:
                    problems.append('adopts %s, Apple\'s adopts only %s'
                                    % (protocol['name'], ', '.join(sorted(adopted)) or 'nothing'))
            if problems:
                self.report.bad('class', name, '; '.join(problems))
            else:
                self.report.ok('class', name)
        self.check_members(name, decl, is_protocol=False)

    def check_protocol(self, framework, decl):
        name = decl['name']
        if framework not in FRAMEWORK_CRATES:
            self.report.not_covered('no oracle for %s' % framework, name)
            return
        if name not in self.oracle.protocols:
            self.report.bad('protocol', name, 'no such protocol in Apple\'s headers')
            return
        parents = set(self.oracle.protocols[name][0])
        extra = [p['name'] for p in decl.get('protocols', []) if p['name'] not in parents]
        if extra:
            self.report.bad('protocol', name, 'inherits %s, Apple\'s inherits %s'
                            % (', '.join(extra), ', '.join(sorted(parents)) or 'nothing'))
        else:
            self.report.ok('protocol', name)
        self.check_members(name, decl, is_protocol=True)

    def check_members(self, owner, decl, is_protocol):
        oracle = self.oracle
        for member in decl.get('inner', []):
            kind = member.get('kind')
            if kind == 'ObjCMethodDecl' and not member.get('isImplicit'):
                selector, instance = member['name'], member.get('instance', False)
                label = '%s[%s %s]' % ('-' if instance else '+', owner, selector)
                found, _ = oracle.find_method(owner, selector, instance, is_protocol)
                if not found and member.get('variadic'):
                    self.report.not_covered(VARIADIC, label)
                elif found:
                    self.report.ok('selector', label)
                else:
                    other, _ = oracle.find_method(owner, selector, not instance, is_protocol)
                    self.report.bad('selector', label, 'Apple\'s is %s method' % ('an instance' if other and not instance
                                                                                  else 'a class')
                                    if other else 'no such selector on %s or what it inherits' % owner)
            elif kind == 'ObjCPropertyDecl':
                self.check_property(owner, member, is_protocol)

    def check_property(self, owner, prop, is_protocol):
        oracle = self.oracle
        name = prop['name']
        instance = not prop.get('class')
        getter = prop.get('getter', {}).get('name', name)
        setter = prop.get('setter', {}).get('name', 'set%s%s:' % (name[0].upper(), name[1:]))
        label = '%s.%s' % (owner, name)
        found, _ = oracle.find_method(owner, getter, instance, is_protocol)
        if not found:
            self.report.bad('property', label, 'no getter %s on %s (%s)' % (getter, owner,
                                                                           'instance' if instance else 'class'))
            return
        has_setter, _ = oracle.find_method(owner, setter, instance, is_protocol)
        if not prop.get('readonly') and not has_setter:
            self.report.bad('property', label, 'readwrite in the stand-in, readonly in Apple\'s headers')
        elif prop.get('readonly') and has_setter:
            self.report.bad('property', label, 'readonly in the stand-in, readwrite in Apple\'s headers')
        else:
            self.report.ok('property', label, 'readonly' if prop.get('readonly') else 'readwrite')

    def visit(self, framework, decl):
        kind = decl.get('kind')
        name = decl.get('name')
        if decl.get('isImplicit'):
            return
        if kind == 'FunctionDecl':
            self.check_function(framework, decl)
        elif kind == 'VarDecl' and decl.get('storageClass') == 'extern':
            self.check_variable(framework, decl)
        elif kind == 'EnumDecl' and any(c.get('kind') == 'EnumConstantDecl' for c in decl.get('inner', [])):
            self.check_enum(framework, decl)
        elif kind == 'RecordDecl' and decl.get('completeDefinition') and name:
            self.check_record(framework, decl)
        elif kind == 'ObjCInterfaceDecl' and 'super' in decl:
            self.check_interface(framework, decl)
        elif kind == 'ObjCCategoryDecl':
            self.check_interface(framework, decl, category_of=decl.get('interface', {}).get('name'))
        elif kind == 'ObjCProtocolDecl' and decl.get('inner') is not None:
            self.check_protocol(framework, decl)

    def learn_types(self, items):
        """Enum underlying types and record names, before the comparison."""
        for _, decl in items:
            kind = decl.get('kind')
            if kind == 'EnumDecl' and decl.get('name') and decl.get('fixedUnderlyingType'):
                text = decl['fixedUnderlyingType'].get('desugaredQualType') or decl['fixedUnderlyingType']['qualType']
                self.enums[decl['name']] = C_SCALARS.get(text)
            elif kind == 'RecordDecl' and decl.get('name'):
                self.records[decl['name']] = True
            elif kind == 'TypedefDecl':
                self.typedefs[decl['name']] = decl.get('type', {})
                underlying = decl.get('type', {}).get('desugaredQualType') or decl.get('type', {}).get('qualType', '')
                record = re.match(r'^struct (\w+)$', underlying)
                if record:
                    self.record_aliases.setdefault(record.group(1), []).append(decl['name'])

    def check_macros(self, macros, probe_values):
        for name, (body, path) in sorted(macros.items()):
            if name not in self.oracle.consts:
                self.report.not_covered('macros no oracle has (%s)' % os.path.relpath(path, os.path.dirname(
                    FRAMEWORKS_DIR) if FRAMEWORKS_DIR in path else SDK_DIR), name)
                continue
            string = STRING_MACRO.match(body)
            if string:
                expression = self.oracle.consts[name][0]
                theirs = re.fullmatch(r'c"([^"]*)"', expression.strip())
                if theirs and theirs.group(1) == string.group(1):
                    self.report.ok('macro', name, body)
                elif theirs:
                    self.report.bad('macro', name, '%s, Apple\'s "%s"' % (body, theirs.group(1)))
                else:
                    self.report.not_covered('values the oracle gives as an expression it cannot reduce', name)
            elif name in probe_values:
                self.compare_value('macro', name, probe_values[name], None, False)
            else:
                self.report.not_covered('values the oracle gives as an expression it cannot reduce', name)

    def check_stub(self, framework, path):
        with open(path) as f:
            text = f.read()
        lists = {}
        for key in ('symbols', 'objc-classes'):
            lists[key] = []
            for match in re.finditer(r'%s:\s*\[([^\]]*)\]' % key, text):
                lists[key] += [s.strip() for s in match.group(1).split(',') if s.strip()]
        crate = FRAMEWORK_CRATES.get(framework)
        for symbol in lists['symbols']:
            label = '%s in %s.tbd' % (symbol, framework)
            name = symbol[1:]
            if symbol in COMPILER_SYMBOLS:
                self.report.not_covered('symbols the compiler refers to, listed by hand', label)
            elif name in self.skipped:
                self.report.not_covered(self.skipped[name], label)
            elif crate is None:
                self.report.not_covered('no oracle for %s' % framework, label)
            elif name in self.oracle.functions or name in self.oracle.statics:
                where = (self.oracle.functions.get(name) or sdk_oracle.Function(name, [], '', self.oracle.statics.get(
                    name, (None, None))[1])).crate
                if sdk_oracle.CRATES.get(where) == framework:
                    self.report.ok('stub symbol', label)
                else:
                    self.report.bad('stub symbol', label, 'exported by %s, not %s' % (sdk_oracle.CRATES.get(where),
                                                                                      framework))
            elif name in self.oracle.inline or name in self.oracle.aliases:
                self.report.bad('stub symbol', label, 'inline in Apple\'s headers: %s exports no %s'
                                % (framework, symbol))
            else:
                self.report.bad('stub symbol', label, 'not exported by %s' % framework)
        for klass in lists['objc-classes']:
            label = '%s in %s.tbd' % (klass, framework)
            if crate is None:
                self.report.not_covered('no oracle for %s' % framework, label)
            elif klass in self.oracle.classes and sdk_oracle.CRATES.get(self.oracle.classes[klass].crate) == framework:
                self.report.ok('stub class', label)
            else:
                self.report.bad('stub class', label, 'not a class %s exports' % framework)


FRAMEWORKS_DIR = None
SDK_DIR = None


def framework_label(path):
    """The framework or library a stand-in file declares, or a label for one
    no oracle covers."""
    if not path:
        return None
    framework = clang_ast.framework_of(path, FRAMEWORKS_DIR)
    if framework:
        return framework
    rel = os.path.relpath(os.path.realpath(path), SDK_DIR)
    return None if rel.startswith('..') else 'SDK/' + rel


def probe_source(imports, macros):
    lines = list(imports)
    names = []
    for name, (body, _) in sorted(macros.items()):
        if INTEGER_MACRO.match(body):
            lines.append('enum : long long { __oracle_probe_%s = (long long)(%s) };' % (name, name))
            names.append(name)
    return '\n'.join(lines) + '\n', names


def folded_value(node):
    """The value clang folded an enum constant's initializer to (a
    ConstantExpr, possibly under implicit casts), or None."""
    for child in node.get('inner', []):
        if child.get('kind') == 'ConstantExpr' and 'value' in child:
            return int(child['value'])
        if child.get('kind') == 'ImplicitCastExpr':
            found = folded_value(child)
            if found is not None:
                return found
    return None


def probe_values(items):
    values = {}
    for _, decl in items:
        if decl.get('kind') == 'EnumDecl':
            for constant in decl.get('inner', []):
                if constant.get('name', '').startswith('__oracle_probe_'):
                    values[constant['name'][len('__oracle_probe_'):]] = folded_value(constant)
    return values


def check_portable(checker, clang, tmp):
    lines = ['#include "%s"' % os.path.join(ROOT, header) for header in PORTABLE_HEADERS]
    for index, (expression, _) in enumerate(PORTABLE_CONSTANTS):
        lines.append('enum : long long { __portable_%d = (long long)(%s) };' % (index, expression))
    items = ast_dump(clang, ['-x', 'c++', '-std=c++20'] + ['-I' + os.path.join(ROOT, d) for d in PORTABLE_INCLUDES],
                     '\n'.join(lines) + '\n', '.cc', tmp)
    values = {}
    for _, decl in items:
        if decl.get('kind') == 'EnumDecl':
            for constant in decl.get('inner', []):
                match = re.match(r'__portable_(\d+)$', constant.get('name', ''))
                if match:
                    values[int(match.group(1))] = folded_value(constant)
    for index, (expression, apple) in enumerate(PORTABLE_CONSTANTS):
        label = '%s = %s' % (expression, apple)
        if apple not in checker.oracle.consts:
            checker.report.bad('portable constant', label, 'Apple\'s headers have no %s' % apple)
        else:
            compare_portable(checker, label, apple, values.get(index))


def compare_portable(checker, label, apple, value):
    theirs = rust_value(checker.oracle, apple)
    if theirs is None or value is None:
        checker.report.bad('portable constant', label, 'no value to compare')
        return
    kind = checker.rust.kind(checker.oracle.consts[apple][1]) or ('int', 64)
    bits = kind[1] if kind[0] == 'int' else 64
    if normalize(value, bits, False) != normalize(theirs, bits, False):
        checker.report.bad('portable constant', label, 'is %d, Apple\'s is %d' % (value, theirs))
    else:
        checker.report.ok('portable constant', label, str(value))


def main():
    global FRAMEWORKS_DIR, SDK_DIR
    parser = argparse.ArgumentParser()
    parser.add_argument('--sdk', default=os.path.join(os.path.dirname(HERE), 'sdk'))
    parser.add_argument('--zig', default=os.environ.get('VANTORA_ZIG') or
                        os.path.join(ROOT, '.tools', 'zig', 'ziglang', 'zig'),
                        help='the cross-build\'s Zig (macos-cross-build/cross-build.sh installs it)')
    parser.add_argument('--clang', default=shutil.which('clang') or shutil.which('clang-14') or 'clang')
    parser.add_argument('--verbose', action='store_true')
    args = parser.parse_args()
    FRAMEWORKS_DIR, usr_include = sdk_paths(os.path.realpath(args.sdk))
    SDK_DIR = os.path.realpath(args.sdk)

    oracle = sdk_oracle.load(log=lambda text: print(text, flush=True))
    print('oracle: %s' % ', '.join('%s %s' % kv for kv in sorted(oracle.crate_versions.items())))
    report = Report(args.verbose)
    checker = Checker(oracle, report)
    frameworks = sorted(name[:-len('.framework')] for name in os.listdir(FRAMEWORKS_DIR) if name.endswith('.framework'))
    framework_headers = {f: header_files(os.path.join(FRAMEWORKS_DIR, f + '.framework', 'Headers')) for f in frameworks}
    macros = header_macros([h for hs in framework_headers.values() for h in hs] + header_files(usr_include))
    with tempfile.TemporaryDirectory() as tmp:
        # The frameworks as the cross-build compiles them (arm64 macOS).
        imports = ['#import <%s/%s>' % (f, os.path.relpath(h, os.path.join(FRAMEWORKS_DIR, f + '.framework', 'Headers')))
                   for f in frameworks for h in framework_headers[f]] + ['#import <os/log.h>']
        text, _ = probe_source(imports, macros)
        sdk_args = ['-x', 'objective-c', '-fobjc-arc', '-iframework', FRAMEWORKS_DIR, '-F', FRAMEWORKS_DIR,
                    '-isystem', usr_include]
        # Zig itself rather than the cross-build's wrapper, which would put the
        # tree's own SDK ahead of the one asked for.
        framework_items = ast_dump(os.path.abspath(args.zig), ['cc', '-target', 'aarch64-macos.13.0'] + sdk_args,
                                   text, '.m', tmp)
        values = probe_values(framework_items)
        checker.learn_types(framework_items)
        for path, decl in framework_items:
            label = framework_label(path)
            if label and not (decl.get('name') or '').startswith('__oracle_'):
                checker.visit(label, decl)
        checker.check_macros(macros, values)
        for framework in frameworks:
            stub = os.path.join(FRAMEWORKS_DIR, framework + '.framework', framework + '.tbd')
            if os.path.isfile(stub):
                checker.check_stub(framework, stub)
        check_portable(checker, args.clang, tmp)

    print()
    total = sum(report.agree.values())
    print('agreeing with Apple\'s declarations: %d (%s)' % (total, ', '.join(
        '%d %s' % (count, category) for category, count in sorted(report.agree.items()))))
    uncovered = sum(len(names) for names in report.uncovered.values())
    print('not covered by any oracle: %d' % uncovered)
    for reason, names in sorted(report.uncovered.items()):
        shown = ', '.join(sorted(set(names))[:6]) + (', ...' if len(set(names)) > 6 else '')
        print('  %4d %s: %s' % (len(names), reason, shown))
    print('mismatches: %d' % len(report.mismatches))
    for category, name, detail in report.mismatches:
        print('  %s %s: %s' % (category, name, detail))
    return 1 if report.mismatches else 0


if __name__ == '__main__':
    sys.exit(main())
