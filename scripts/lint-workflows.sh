#!/bin/bash
# Checks the CI workflows (.github/workflows/*.yml) with actionlint: their
# syntax, expressions, runner labels and action inputs, and, through
# shellcheck (Debian's, see workflow-lint/apt-packages.txt), the shell
# scripts of their steps. actionlint is built with Go from the Go module
# proxy, at the version and with the hashes that workflow-lint/go.mod and
# go.sum pin, into .tools/actionlint (Go's build cache keeps later builds
# short).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
if ! command -v go >/dev/null; then
  echo "lint-workflows: go not found: actionlint is built with the Go toolchain (1.25 or later)" >&2
  exit 1
fi
if ! command -v shellcheck >/dev/null; then
  echo "lint-workflows: shellcheck not found (Debian package shellcheck)" >&2
  exit 1
fi
mkdir -p .tools
go -C scripts/workflow-lint build -o "$ROOT/.tools/actionlint" github.com/rhysd/actionlint/cmd/actionlint
.tools/actionlint -version | head -n 1
.tools/actionlint -no-color -shellcheck "$(command -v shellcheck)" .github/workflows/*.yml
echo "workflows checked: $(cd .github/workflows && echo *.yml)"
