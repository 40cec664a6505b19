#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (with ASan and UBSan) and
# runs each for a few seconds on its committed seed corpus. An input that
# takes more than 10 s, a process past 2 GB or a single allocation past
# 512 MB is a finding, as a crash is.
# Usage: tools/run-fuzz.sh [seconds-per-target] [target...]   (the "fuzz" preset, in build-fuzz/)
#   FUZZ_JOBS=n runs n targets side by side (default: one per processor;
#   each runs for its seconds of wall time, so side by side they finish
#   together); FUZZ_BUILD_JOBS=n builds with n jobs (default: all processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
shift || true
build="$root/build-fuzz"
"$root/tools/install-deps.sh"
cd "$root"
cmake --preset fuzz >/dev/null
# Only the targets asked for (all by default) and what they link: the game's
# program and the data tools are no fuzz target's.
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(grep -v '^$' "$build/fuzz-targets.txt")
fi
cmake --build "$build" --parallel "${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"

run_target() {
  local target=$1
  local corpus="$root/fuzz/corpus/$target"
  local work
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  local exe
  exe=$(find "$build/fuzz" -type f -name "$target" -perm -u+x | head -n 1)
  # A failing input lands in the build folder, not in the checkout.
  local status=0
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=512 -artifact_prefix="$build/$target-" "$work" >"$build/$target.log" 2>&1 || status=$?
  rm -rf "$work"
  if [ "$status" = 0 ]; then
    echo "== $target: clean ($(grep -o 'cov: [0-9]*' "$build/$target.log" | tail -n 1))"
  else
    echo "== $target: FINDING (exit $status), see $build/$target.log"
    tail -n 30 "$build/$target.log"
  fi
  return "$status"
}
export -f run_target
export root build seconds

printf '%s\n' "${targets[@]}" | xargs -P "${FUZZ_JOBS:-$(nproc)}" -I{} bash -c 'run_target "$1"' _ {}
