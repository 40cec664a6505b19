#!/usr/bin/env bash
# Builds the threaded tests under ThreadSanitizer (the "tsan" preset) and runs
# them: the music test that loads tracks on a second thread while the main
# thread updates the music, and the application-frame tests, whose cursor and
# loading threads read the frame's state.
# Usage: tools/run-tsan.sh   (TSAN_REPEAT=n runs the music test n times, 5 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-tsan"
"$root/tools/install-deps.sh"
cd "$root"
cmake --preset tsan >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target test_vireo_music test_vireo_app_frame vireo_testapp
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
run() {
  local exe
  exe=$(find "$build/tests" -type f -name "$1" -perm -u+x | head -n 1)
  shift
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALEMBRA_DEBUG_OUTPUT=1 HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_DATA_HOME="$home/data" VIREO_TEST_OUTPUT="$home" \
    TSAN_OPTIONS="halt_on_error=1 exitcode=66" "$exe" "$@"
}
run test_vireo_music --gtest_filter='MusicThreadTest.*' --gtest_repeat="${TSAN_REPEAT:-5}"
run test_vireo_app_frame
