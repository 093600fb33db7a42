#!/bin/bash
# typecatalog benchmark over the machine's real font set: the addon's
# functions from Node, the conversion of a listing into script objects alone,
# the bare C++ loop over the same fontconfig calls (and the catalog without
# the script side), fc-list as a process, and the npm packages font-list and
# get-system-fonts. Installs a realistic Debian font set first when it is
# missing, and builds what it runs.
#
# Usage: bench/typecatalog/run.sh [ROUNDS] [--without-peers]
#   ROUNDS           timed rounds (default 7); the figures are their medians
#   --without-peers  leaves out the npm packages (nothing is installed for them)
# With FONTCONFIG_FILE set, the fonts of that configuration are measured and
# no font package is installed.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
source "$ROOT/scripts/lib.sh"

rounds=7
peers=--with-peers
for arg in "$@"; do
  case $arg in
    --without-peers) peers=$arg ;;
    *) rounds=$arg ;;
  esac
done

if [[ -z ${FONTCONFIG_FILE:-} ]]; then
  font_packages=(fontconfig fonts-dejavu fonts-liberation2 fonts-noto-core fonts-noto-cjk
                 fonts-noto-color-emoji fonts-freefont-ttf fonts-urw-base35)
  install_debian_packages "${font_packages[@]}"
fi
if [[ $peers == --with-peers ]]; then
  install_bench_npm_packages
fi

build_targets typecatalog typecatalog-bench-loop typecatalog-bench-conversion

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

log "C++: bare fontconfig loop and the catalog without the script side"
"$BUILD_DIR/bench/typecatalog/typecatalog-bench-loop" --benchmark_repetitions="$rounds" \
  --benchmark_report_aggregates_only=true --benchmark_out="$work/loop.json" \
  --benchmark_out_format=json
log "Node: the addon, the conversion alone, fc-list, font-list, get-system-fonts"
node "$HERE/bench.js" "$rounds" $peers > "$work/node.json"

node - "$work/loop.json" "$work/node.json" <<'JS'
const fs = require('fs');
const loop = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const js = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));
const row = (name) =>
  loop.benchmarks.find((b) => b.run_name === name && b.aggregate_name === 'median');
const median = (name) => row(name).real_time;  // milliseconds (the loop reports in ms)
const medianCpu = (name) => row(name).cpu_time;
const ms = (v) => `${v.toFixed(3)} ms`;
const fromJs = (name) => [js[name].median, js[name].cpu];
const rows = [
  ['bare C++ loop over the raw font sets', [median('BareListing'), medianCpu('BareListing')]],
  ['catalog listing in C++ (no script objects)',
    [median('CatalogListing'), medianCpu('CatalogListing')]],
  ['conversion alone (kept listing to objects)', fromJs('conversion')],
  ['JSON.parse of the same listing (V8 by itself)', fromJs('jsonParse')],
  ['getAvailableFontsSync', fromJs('getAvailableFontsSync')],
  ['getAvailableFonts (async, until the callback)', fromJs('getAvailableFonts')],
  [`findFontsSync x${js.findFontsSync.requests} requests`, fromJs('findFontsSync')],
  ['findFontSync', fromJs('findFontSync')],
  ['substituteFontSync latin', fromJs('substituteFontSync.latin')],
  ['substituteFontSync CJK', fromJs('substituteFontSync.cjk')],
  ['substituteFontSync emoji', fromJs('substituteFontSync.emoji')],
  ['fc-list as a process', fromJs('fcListProcess')],
];
if (js['font-list']) {
  rows.push(['font-list getFonts()', fromJs('font-list')], ['get-system-fonts', fromJs('get-system-fonts')]);
}
console.log(`\n${js.faces} faces; first listing in a fresh process (loads the configuration): ${ms(js.firstListingMs)}`);
console.log(`median per call: ${'wall'.padStart(42)} ${'calling-thread CPU'.padStart(20)}`);
for (const [name, [wall, cpu]] of rows) {
  console.log(`  ${name.padEnd(48)} ${ms(wall).padStart(12)} ${ms(cpu).padStart(14)}`);
}
console.log('(the CPU column counts the calling thread only: not child processes, worker pools or GC helpers)');
const perFace = (ms, faces) => `${(ms * 1e6 / faces).toFixed(0)} ns`;
const faces = js.conversionFaces;
console.log(`per face: bare loop ${perFace(median('BareListing'), faces)}, catalog ${perFace(median('CatalogListing'), faces)}, ` +
            `conversion ${perFace(js.conversion.median, faces)} (CPU ${perFace(js.conversion.cpu, faces)})`);
const sync = js.getAvailableFontsSync.median;
console.log(`getAvailableFontsSync / bare loop: ${(sync / median('BareListing')).toFixed(2)}x wall, ` +
            `${(js.getAvailableFontsSync.cpu / medianCpu('BareListing')).toFixed(2)}x CPU (goal: at most 3x)`);
if (js['font-list']) {
  console.log(`font-list / getAvailableFontsSync: ${(js['font-list'].median / sync).toFixed(1)}x (goal: at least 20x)`);
  console.log(`get-system-fonts / getAvailableFontsSync: ${(js['get-system-fonts'].median / sync).toFixed(1)}x`);
}
console.log(`fc-list process / getAvailableFontsSync: ${(js.fcListProcess.median / sync).toFixed(1)}x`);
JS
