#!/usr/bin/env bash
# The bad-input runs in full: every seeded run of every "...Chaos" test (the
# everyday suite makes a share of them), by default under AddressSanitizer
# and UndefinedBehaviorSanitizer.
# Usage: tools/run-chaos.sh [preset]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-asan}
"$root/tools/install-deps.sh"
cd "$root"
cmake --preset "$preset" -DVIREO_WERROR="${VIREO_WERROR:-OFF}"
build="$root/build"
[ "$preset" = dev ] || build="$root/build-$preset"
cmake --build "$build" --parallel "$(nproc)"
ALEMBRA_CHAOS_FULL=1 ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 3600 -R 'Chaos'
