#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the tests.
# Usage: tools/run-tests.sh [build-dir] [extra cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DVIREO_WERROR="${VIREO_WERROR:-OFF}" "$@"
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
