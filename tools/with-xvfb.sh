#!/usr/bin/env bash
# Runs a command on an X server of its own. Xvfb chooses a free display
# itself (-displayfd), so any number of these run side by side; the server
# never resets (a client opening the display again as the last one left would
# be turned away) and admits only holders of this run's cookie.
# Usage: tools/with-xvfb.sh <command> [args...]
set -euo pipefail
dir=$(mktemp -d "${TMPDIR:-/tmp}/vireo-xvfb.XXXXXX")
xpid=
cleanup() {
  if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
touch "$dir/server" "$dir/client"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server takes every cookie of its file whatever display it names.
xauth -q -f "$dir/server" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp -auth "$dir/server" \
  3>"$dir/display" 2>"$dir/xvfb.log" &
xpid=$!
for _ in $(seq 1 300); do
  [ -s "$dir/display" ] && break
  kill -0 "$xpid" 2>/dev/null || { cat "$dir/xvfb.log" >&2; echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$dir/display" ] || { echo "with-xvfb: Xvfb gave no display" >&2; exit 1; }
display=":$(head -n1 "$dir/display" | tr -d ' \n')"
export XAUTHORITY="$dir/client" DISPLAY="$display"
xauth -q -f "$XAUTHORITY" add "$display" MIT-MAGIC-COOKIE-1 "$cookie"
set +e
"$@"
status=$?
set -e
exit "$status"
