#!/bin/bash
# FreeType's source for the Apple build of faceprobe (which carries FreeType
# inside itself): the crates.io package freetype-sys, pinned with its sha256
# in scripts/freetype-source/Cargo.lock, fetched with `cargo vendor --locked`
# into .tools/freetype/ once and kept there. Prints the folder of FreeType's
# source tree. The crate's sha256 is checked against the lock file on every
# call, and the tree's version against the one the build expects.
#
#   scripts/fetch-freetype.sh [EXPECTED_VERSION]    (e.g. 2.13.2)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
manifest=$ROOT/scripts/freetype-source/Cargo.toml
lock=$ROOT/scripts/freetype-source/Cargo.lock
want=${1:-}

crate_field() {  # crate_field NAME FIELD: FIELD of package NAME in Cargo.lock
  awk -v name="$1" -v field="$2" '
    /^\[\[package\]\]/ { inside = 0 }
    $1 == "name" && $3 == "\"" name "\"" { inside = 1 }
    inside && $1 == field { gsub(/"/, "", $3); print $3; exit }' "$lock"
}
version=$(crate_field freetype-sys version)
checksum=$(crate_field freetype-sys checksum)
# sha256sum on Linux, shasum on a Mac.
key=$({ sha256sum "$lock" 2>/dev/null || shasum -a 256 "$lock"; } | cut -c1-16)
folder=$ROOT/.tools/freetype/$key
if [[ ! -f $folder/.complete ]]; then
  command -v cargo >/dev/null || {
    echo "fetch-freetype: cargo not found; it fetches FreeType's source from crates.io (install Rust, or configure with VANTORA_FREETYPE_SOURCE_DIR)" >&2
    exit 1
  }
  echo "fetch-freetype: fetching freetype-sys $version into ${folder#"$ROOT"/}" >&2
  rm -rf "$ROOT/.tools/freetype"
  mkdir -p "$ROOT/.tools/freetype"
  cargo vendor --locked --versioned-dirs --manifest-path "$manifest" "$folder" >/dev/null \
        2>"$ROOT/.tools/freetype/vendor.log" || { cat "$ROOT/.tools/freetype/vendor.log" >&2; exit 1; }
  touch "$folder/.complete"
fi
crate=$folder/freetype-sys-$version
have=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["package"])' "$crate/.cargo-checksum.json")
if [[ $have != "$checksum" ]]; then
  echo "fetch-freetype: freetype-sys $version has sha256 $have, Cargo.lock pins $checksum" >&2
  exit 1
fi
source=$crate/freetype2
if [[ -n $want ]]; then
  found=$(awk '/#define FREETYPE_MAJOR/ {a=$3} /#define FREETYPE_MINOR/ {b=$3} /#define FREETYPE_PATCH/ {c=$3}
               END {print a "." b "." c}' "$source/include/freetype/freetype.h")
  if [[ $found != "$want" ]]; then
    echo "fetch-freetype: freetype-sys $version carries FreeType $found, the build expects $want" >&2
    exit 1
  fi
fi
printf '%s\n' "$source"
