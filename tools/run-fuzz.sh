#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (with ASan and UBSan) and
# runs each for a few seconds on its committed seed corpus.
# Usage: tools/run-fuzz.sh [seconds-per-target] [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
build=${2:-"$root/build-fuzz"}
"$root/tools/install-deps.sh"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIREO_BUILD_FUZZ=ON -DVIREO_SANITIZE=ON \
  -DVIREO_BUILD_TESTS=OFF -DVIREO_BUILD_BENCH=OFF -DVIREO_BUILD_GAME=OFF
cmake --build "$build" --parallel "$(nproc)"
while read -r target; do
  [ -n "$target" ] || continue
  corpus="$root/fuzz/corpus/$target"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  echo "== $target"
  exe=$(find "$build/fuzz" -type f -name "$target" -perm -u+x | head -n 1)
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$work"
  rm -rf "$work"
done < "$build/fuzz-targets.txt"
