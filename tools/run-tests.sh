#!/usr/bin/env bash
# Installs what the build needs (only what is missing), builds everything and
# runs the tests.
# Usage: tools/run-tests.sh [preset] [extra cmake options...]
#   preset: a configure preset of CMakePresets.json, "dev" by default ("asan"
#   runs the suite under AddressSanitizer and UndefinedBehaviorSanitizer).
#   VIREO_WERROR=ON treats warnings as errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-dev}
shift || true
"$root/tools/install-deps.sh"
cd "$root"
cmake --preset "$preset" -DVIREO_WERROR="${VIREO_WERROR:-OFF}" "$@"
# The presets build in build/ (dev) and build-<preset>/ (the others).
build="$root/build"
[ "$preset" = dev ] || build="$root/build-$preset"
cmake --build "$build" --parallel "$(nproc)"
# The sanitizers slow the whole game runs several times over.
timeout=300
[ "$preset" = asan ] && timeout=900
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout "$timeout"
