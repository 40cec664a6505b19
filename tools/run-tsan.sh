#!/usr/bin/env bash
# Builds the music tests under ThreadSanitizer and runs the one that loads
# tracks on a second thread while the main thread updates the music.
# Usage: tools/run-tsan.sh [build-dir]   (TSAN_REPEAT=n runs it n times, 5 by default)
# Built with clang: g++ 12 instruments the resolvers of the graphics code's
# target_clones functions, which then run before the sanitizer has started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-tsan"}
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_C_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DVIREO_BUILD_BENCH=OFF -DVIREO_BUILD_GAME=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target test_vireo_music
exe=$(find "$build/tests" -type f -name test_vireo_music -perm -u+x | head -n 1)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$home" VIREO_TEST_OUTPUT="$home" \
  TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
  "$exe" --gtest_filter='MusicThreadTest.*' --gtest_repeat="${TSAN_REPEAT:-5}"
