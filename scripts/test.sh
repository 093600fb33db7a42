#!/bin/bash
# The test command: the set-up (as scripts/setup.sh, plus the Zig of the
# Apple cross-build), then, for each tree CMakePresets.json names, its build
# and its whole CTest suite (`ctest --preset <name>`):
#   macos  the Apple cross-build (macos-cross-build/cross-build.sh: the trees
#          macos-arm64 and macos-x86_64, merged into build-macos/universal),
#          then the checks of its products and their planted faults; first,
#          so that the normal tree's tests find its products;
#   dev    the normal build (build/): unit tests, addon checks, the addons'
#          and tools' script tests, the CI workflows' lint;
#   asan   AddressSanitizer + UBSan (build-asan/): unit tests, and the addons'
#          script tests with the ASan runtime preloaded into Node;
#   tsan   ThreadSanitizer (build-tsan/): unit tests;
# then a check that the work tree is as it was found (git status), and one
# PASS or FAIL line per preset. Exits non-zero when anything fails.
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
# The trees are the presets' own folders.
unset VANTORA_BUILD_DIR
source scripts/lib.sh
tree_before=$(work_tree_state)

set -e
set_up_normal_build
install_zig
set +e

step_names=()
step_results=()
step_seconds=()
run_step() {
  local name=$1 start=$SECONDS rc; shift
  log "$name"
  "$@"
  rc=$?
  step_names+=("$name")
  step_results+=("$rc")
  step_seconds+=("$((SECONDS - start))")
}

# build_and_test PRESET: builds the preset's tree, then runs its suite.
build_and_test() {
  local preset=$1
  if [[ $preset == macos ]]; then
    bash macos-cross-build/cross-build.sh || return
  else
    configure_preset "$preset" && cmake --build --preset "$preset" --parallel "$JOBS" || return
  fi
  ctest --preset "$preset" -j "$JOBS"
}

for preset in macos dev asan tsan; do
  run_step "$preset" build_and_test "$preset"
done
run_step "work tree left as found (git status)" work_tree_unchanged "$tree_before"

log "summary"
status=0
for i in "${!step_names[@]}"; do
  if [[ ${step_results[$i]} -eq 0 ]]; then
    echo "PASS  ${step_names[$i]} (${step_seconds[$i]} s)"
  else
    echo "FAIL  ${step_names[$i]} (exit ${step_results[$i]}, ${step_seconds[$i]} s)"; status=1
  fi
done
exit $status
