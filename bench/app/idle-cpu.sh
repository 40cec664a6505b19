#!/bin/sh
# Idle load of the application frame: runs the test program with nothing to
# draw for a few seconds and reports the CPU time it used as a share of one
# core. Goal: under 5%.
#
#   bench/app/idle-cpu.sh [build folder] [seconds]

build=${1:-build}
seconds=${2:-5}
program="$build/tests/framework/app/testapp/vireo_testapp"
if [ ! -x "$program" ]; then
  echo "no $program: build the tests first" >&2
  exit 2
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
ticks=$(getconf CLK_TCK)

HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=dummy \
  VIREO_TESTAPP_MODE=idle VIREO_TESTAPP_NAME="IdleCpu$$" "$program" >/dev/null 2>&1 &
pid=$!

# Measure after start-up, over the idle seconds only.
sleep 1
start=$(awk '{print $14 + $15}' "/proc/$pid/stat")
sleep "$seconds"
end=$(awk '{print $14 + $15}' "/proc/$pid/stat")
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

awk -v a="$start" -v b="$end" -v t="$ticks" -v s="$seconds" 'BEGIN {
  pct = (b - a) / t / s * 100
  printf "idle CPU: %.2f%% of one core over %d s (goal < 5%%): %s\n", pct, s, pct < 5 ? "ok" : "ABOVE GOAL"
}'
