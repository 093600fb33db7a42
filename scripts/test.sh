#!/bin/bash
# Set-up (as scripts/setup.sh), then every test:
#   1. the normal build: C++ unit tests and addon export checks (CTest);
#   2. the AddressSanitizer + UndefinedBehaviorSanitizer build: C++ unit tests;
#   3. the ThreadSanitizer build: C++ unit tests;
#   4. the addons' and tools' script tests (Node's test runner) against the
#      normal build;
#   5. the macOS cross-build (scripts/cross-build-macos.sh: every Apple target
#      compiled and linked to Mach-O for arm64 and x86_64 with Zig, products
#      left in build-macos/), the inspection of its products, and the faults
#      planted to show the cross-build catches them.
# Exits non-zero when anything fails; the runners' summary lines are printed.
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
source scripts/lib.sh
set -e
set_up_normal_build
configure_and_build "$ROOT/build-asan" -DSANITIZE=address -DCMAKE_BUILD_TYPE=Debug
configure_and_build "$ROOT/build-tsan" -DSANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo
set +e

step_names=()
step_results=()
run_step() {
  local name=$1; shift
  log "$name"
  "$@"
  local rc=$?
  step_names+=("$name")
  step_results+=("$rc")
}

timed() {
  local start=$SECONDS rc
  "$@"
  rc=$?
  echo "($((SECONDS - start)) s)"
  return $rc
}

ctest_in() {
  local dir=$1; shift
  (cd "$dir" && ctest --output-on-failure --timeout 300 -j "$JOBS" "$@")
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# First, so that the syntax check of the normal build finds the Zig it
# installs (it compiles portable files' Apple lines with it).
run_step "macOS cross-build (arm64, x86_64)" timed bash scripts/cross-build-macos.sh
run_step "macOS products inspection" timed python3 platform/macos-decls/check-macos-products.py --build-dir "$ROOT/build-macos"
run_step "unit tests (normal build)" ctest_in "$BUILD_DIR"
run_step "unit tests (ASan+UBSan build)" ctest_in "$ROOT/build-asan" -L unit
run_step "unit tests (TSan build)" ctest_in "$ROOT/build-tsan" -L unit

mapfile -t node_tests < <(find "$ROOT" \( -path "$ROOT/node_modules" -o -path "$ROOT/build*" -o -path "$ROOT/bench" -o -name .git \) -prune \
                          -o -path '*/test/*' \( -name '*.test.js' -o -name '*.test.mjs' \) -print | sort)
if ((${#node_tests[@]})); then
  run_step "script tests (node --test)" node --test --test-reporter=spec --test-reporter-destination=stdout \
      --test-reporter=tap --test-reporter-destination="$BUILD_DIR/node-tests.tap" "${node_tests[@]}"
  grep -E '^# (tests|suites|pass|fail|cancelled|skipped|todo|duration_ms)' "$BUILD_DIR/node-tests.tap" || true
fi

run_step "macOS cross-build planted faults" timed python3 platform/macos-decls/test/cross-build-faults.py

log "summary"
status=0
for i in "${!step_names[@]}"; do
  if [[ ${step_results[$i]} -eq 0 ]]; then
    echo "PASS  ${step_names[$i]}"
  else
    echo "FAIL  ${step_names[$i]} (exit ${step_results[$i]})"; status=1
  fi
done
exit $status
