#!/usr/bin/env bash
# Installs what the build needs (only what is missing), builds the game and
# its sample installation, and starts the game in that installation.
# Usage: tools/run-game.sh [game options...]
#   The options are the game's own command line (for example -changedir=<folder>
#   to run another installation). Settings and saved games live under
#   $XDG_CONFIG_HOME and $XDG_DATA_HOME as for any run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cd "$root"
cmake --preset dev -DVIREO_WERROR="${VIREO_WERROR:-OFF}"
cmake --build "$root/build" --parallel "$(nproc)" --target alembra sample_data
# The game starts in its installation folder: the folder given last wins.
exec "$root/build/game/alembra" -changedir="$root/build/sample" "$@"
