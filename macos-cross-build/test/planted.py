"""What the planted-fault scripts share: running a command, and running the
cases, each in a scratch folder of its own, with one line per case."""
import argparse
import subprocess
import tempfile


def run(args, cwd=None):
    result = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def plant(path, edits, shown):
    """Makes each (old, new) edit to the file at path (its first occurrence).
    Returns None, or why the fault could not be planted (shown names the file)."""
    with open(path) as f:
        text = f.read()
    for old, new in edits:
        if old not in text:
            return '%s no longer contains %r: update this case' % (shown, old)
        text = text.replace(old, new, 1)
    with open(path, 'w') as f:
        f.write(text)
    return None


def run_cases(cases):
    """cases: (function, arguments) pairs; each function takes its arguments
    (the case's name first) and a scratch folder, and returns (caught,
    output). Exits 1 when a case goes unnoticed (--only NAME: the cases
    whose name holds NAME)."""
    parser = argparse.ArgumentParser()
    parser.add_argument('--only')
    args = parser.parse_args()
    missed = []
    for kind, case in cases:
        if args.only and args.only not in case[0]:
            continue
        with tempfile.TemporaryDirectory() as tmp:
            caught, output = kind(*case, tmp)
        print('%-6s %s' % ('ok' if caught else 'MISSED', case[0]), flush=True)
        if not caught:
            missed.append(case[0])
            print('       output was:\n' + '\n'.join('       ' + line for line in output.splitlines()[-15:]))
    print('%d planted fault(s) not caught' % len(missed) if missed else 'every planted fault was caught')
    return 1 if missed else 0
