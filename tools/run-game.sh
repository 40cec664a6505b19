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
cmake --build "$root/build" --parallel "$(nproc)" --target alembra sample_data sample_program
# The installation's own program starts in its own folder; a -changedir
# among the options names another.
exec "$root/build/sample/alembra" "$@"
