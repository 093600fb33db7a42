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
missing=()
for pkg in "${font_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ((${#missing[@]})); then
  log "installing fonts: ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [[ ! -d $HERE/../node_modules/fontkit ]]; then
  (cd "$HERE/.." && npm ci --no-audit --no-fund --ignore-scripts)
fi

if [[ ! -f $BUILD_DIR/build.ninja ]]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target faceprobe faceprobe-bench-loop >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fc-list --format '%{file}\n' | sort -u > "$work/fonts.txt"
log "font files by kind:"
sed 's/.*\.//' "$work/fonts.txt" | sort | uniq -c | sort -rn

# getFontInfo writes a line to standard error for each file without a family
# name; keep them out of the table.
node "$HERE/bench.js" "$work/fonts.txt" "${1:-5}" 2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }
echo "($(wc -l < "$work/stderr.txt") lines on standard error, e.g. $(head -n 1 "$work/stderr.txt"))"
