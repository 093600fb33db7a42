"""Reading clang's JSON syntax tree (-Xclang -ast-dump=json) of the stand-in
headers: which file, and so which framework, each declaration comes from.
Shared by make-stubs.py and check-sdk-against-oracle.py."""
import os


def framework_of(path, frameworks):
    """The framework whose folder under frameworks holds path, or None."""
    rel = os.path.relpath(os.path.realpath(path), os.path.realpath(frameworks))
    if rel.startswith('..'):
        return None
    first = rel.split(os.sep)[0]
    return first[:-len('.framework')] if first.endswith('.framework') else None


class FileTracker:
    """Follows the dump's running file name, which is printed only when it
    changes, in the order the nodes come."""

    def __init__(self):
        self.file = None

    def track(self, node):
        if isinstance(node, dict):
            if isinstance(node.get('file'), str):
                self.file = node['file']
            for key, value in node.items():
                # includedFrom names the including file, not the current one.
                if key not in ('inner', 'includedFrom'):
                    self.track(value)
        elif isinstance(node, list):
            for value in node:
                self.track(value)
