#!/bin/bash
# faceprobe benchmark: getFontInfo over every font file fontconfig lists,
# against the bare C++ loop and fontkit. Installs a realistic Debian font set
# first when it is missing, and builds what it runs.
#
# Usage: bench/faceprobe/run.sh [ROUNDS]     (default 5 timed passes)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
source "$ROOT/scripts/lib.sh"

font_packages=(fontconfig fonts-dejavu fonts-liberation2 fonts-noto-core fonts-noto-cjk
               fonts-freefont-ttf fonts-urw-base35)
install_debian_packages "${font_packages[@]}"
install_bench_npm_packages

build_targets faceprobe faceprobe-bench-loop

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fc-list --format '%{file}\n' | sort -u > "$work/fonts.txt"
log "font files by kind:"
sed 's/.*\.//' "$work/fonts.txt" | sort | uniq -c | sort -rn

# getFontInfo writes a line to standard error for each file without a family
# name; keep them out of the table.
node "$HERE/bench.js" "$work/fonts.txt" "${1:-5}" 2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }
echo "($(wc -l < "$work/stderr.txt") lines on standard error, e.g. $(head -n 1 "$work/stderr.txt"))"
