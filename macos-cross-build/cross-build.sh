#!/bin/bash
# Cross-builds the Apple configuration to Mach-O on this Linux machine: Zig's
# clang and Mach-O linker over the stand-in SDK (macos-cross-build/sdk),
# one tree per architecture (the presets macos-arm64 and macos-x86_64:
# build-macos/arm64, build-macos/x86_64), merged into universal products with
# lipo (build-macos/universal), which stay there to be opened. Installs the
# pinned Zig into .tools/zig and checks the SDK's stubs first. For each
# architecture it also compiles what the build leaves out: the stand-in
# SDK's self-test and the Apple sources no target compiles
# (checks/compile-unbuilt-sources.py). `ctest --preset macos` then checks the
# products. See README.md beside this script.
#
#   macos-cross-build/cross-build.sh [--arch arm64|x86_64]...   (default: both)
#
# Exit status non-zero when a configure, compile, link or merge fails; the
# compiler's and linker's messages name the file and symbol.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
source scripts/lib.sh

# The presets' folders.
OUT=$ROOT/build-macos
archs=()
while (($#)); do
  case $1 in
    --arch)
      [[ ${2:-} == arm64 || ${2:-} == x86_64 ]] || { echo "$0: --arch takes arm64 or x86_64" >&2; exit 2; }
      archs+=("$2"); shift 2 ;;
    *) echo "usage: $0 [--arch arm64|x86_64]..." >&2; exit 2 ;;
  esac
done
((${#archs[@]})) || archs=(arm64 x86_64)

# Mach-O files of a build tree: the products, not objects or archives.
mach_o_products() {
  local dir=$1
  find "$dir" -path "$dir/CMakeFiles" -prune -o -path '*/CMakeFiles/*' -prune -o \
       -type f ! -name '*.o' ! -name '*.a' -print0 |
    while IFS= read -r -d '' file; do
      case $(head -c 4 "$file" | od -An -tx1 | tr -d ' \n') in
        cffaedfe|cefaedfe|cafebabe) printf '%s\n' "${file#"$dir"/}" ;;
      esac
    done
}

# Universal products: the first architecture's tree of bundles and binaries,
# each Mach-O file replaced by the lipo of every architecture's.
merge_universal() {
  local first=$OUT/${archs[0]} universal=$OUT/universal rel arch
  log "merging ${archs[*]} into $universal"
  rm -rf "$universal"
  mkdir -p "$universal"
  while IFS= read -r rel; do
    mkdir -p "$universal/$(dirname "$rel")"
    local inputs=()
    for arch in "${archs[@]}"; do
      [[ -f $OUT/$arch/$rel ]] || { echo "$rel: not built for $arch" >&2; return 1; }
      inputs+=("$OUT/$arch/$rel")
    done
    "$LIPO" -create "${inputs[@]}" -output "$universal/$rel"
  done < <(mach_o_products "$first")
  # The bundles' other files (Info.plist, resources, entitlements).
  while IFS= read -r -d '' bundle; do
    rel=${bundle#"$first"/}
    (cd "$first" && find "$rel" -type f -print0) | while IFS= read -r -d '' file; do
      [[ -e $universal/$file ]] || { mkdir -p "$universal/$(dirname "$file")"; cp -p "$first/$file" "$universal/$file"; }
    done
  done < <(find "$first" \( -name '*.app' -o -name '*.systemextension' \) -type d -prune -print0)
  find "$first" -path '*/CMakeFiles' -prune -o \( -name '*.entitlements' -o -name '*.plist' \) -type f -print0 |
    while IFS= read -r -d '' file; do
      rel=${file#"$first"/}
      [[ -e $universal/$rel ]] || { mkdir -p "$universal/$(dirname "$rel")"; cp -p "$file" "$universal/$rel"; }
    done
}

install_zig
LIPO=$(command -v llvm-lipo-14 || command -v llvm-lipo)

log "checking the stand-in SDK's stubs against its headers"
python3 macos-cross-build/checks/make-stubs.py --cc macos-cross-build/toolchain/zig-cc --check

for arch in "${archs[@]}"; do
  start=$SECONDS
  log "cross-building the Apple configuration for $arch into $OUT/$arch (preset macos-$arch)"
  configure_preset "macos-$arch"
  cmake --build --preset "macos-$arch" --parallel "$JOBS"
  log "compiling for $arch what the build leaves out: the stand-in SDK's self-test, Apple sources of no target"
  python3 macos-cross-build/checks/compile-unbuilt-sources.py --build-dir "$OUT/$arch"
  echo "cross-build $arch: $((SECONDS - start)) s"
done
((${#archs[@]} > 1)) && merge_universal
echo "cross-build done: products in $OUT/universal (per architecture in $OUT/<arch>)"
