#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (with ASan and UBSan) and
# runs each for a few seconds on its committed seed corpus.
# Usage: tools/run-fuzz.sh [seconds-per-target]   (the "fuzz" preset, in build-fuzz/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
build="$root/build-fuzz"
"$root/tools/install-deps.sh"
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build "$build" --parallel "$(nproc)"
while read -r target; do
  [ -n "$target" ] || continue
  corpus="$root/fuzz/corpus/$target"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  echo "== $target"
  exe=$(find "$build/fuzz" -type f -name "$target" -perm -u+x | head -n 1)
  # A failing input lands in the build folder, not in the checkout.
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/" "$work"
  rm -rf "$work"
done < "$build/fuzz-targets.txt"
