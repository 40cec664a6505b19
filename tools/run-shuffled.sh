#!/usr/bin/env bash
# Runs every test program of a build whole, as one process, in a shuffled
# order and several times over, so that a test that leans on what an earlier
# one left in the process (or fails after it) shows. CTest runs one test per
# process and would not see it.
# Usage: tools/run-shuffled.sh [build folder] [program...]
#   build folder: build/ by default; programs: every test_* program below its
#   tests/ (names or paths). SHUFFLE_REPEAT=n rounds (3 by default),
#   SHUFFLE_SEED=n the order's seed (random by default), SHUFFLE_JOBS=n
#   programs side by side (1 by default). GTEST_FILTER narrows the tests as
#   usual. Each program writes below <build>/test-home/shuffled/<program>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
if [ $# -gt 0 ]; then
  programs=("$@")
else
  mapfile -t programs < <(find "$build/tests" -type f -name 'test_*' -perm -u+x | sort)
fi

run_program() {
  local exe=$1
  [ -x "$exe" ] || exe=$(find "$build/tests" -type f -name "$1" -perm -u+x | head -n 1)
  local name
  name=$(basename "$exe")
  local out="$build/test-home/shuffled/$name"
  rm -rf "$out"
  mkdir -p "$out"
  local seed=()
  [ -n "${SHUFFLE_SEED:-}" ] && seed=(--gtest_random_seed="$SHUFFLE_SEED")
  # The environment CTest gives the programs (cmake/VireoHelpers.cmake); the
  # program's main gives every test folders of its own below the output one.
  local status=0
  (cd "$out" && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALEMBRA_DEBUG_OUTPUT=1 VIREO_TEST_OUTPUT="$out" \
    LSAN_OPTIONS="suppressions=$root/tools/lsan.supp" \
    "$exe" --gtest_shuffle --gtest_repeat="${SHUFFLE_REPEAT:-3}" "${seed[@]}" >"$out.log" 2>&1) || status=$?
  if [ "$status" = 0 ]; then
    echo "== $name: passed ($(grep -c '^\[       OK \]' "$out.log") test runs)"
  else
    echo "== $name: FAILED (exit $status), see $out.log"
    grep -E '^\[  FAILED  \]|Shuffling|random seed' "$out.log" | sort -u | head -n 20
  fi
  return "$status"
}
export -f run_program
export root build

printf '%s\n' "${programs[@]}" | xargs -P "${SHUFFLE_JOBS:-1}" -I{} bash -c 'run_program "$1"' _ {}
