#!/bin/sh
# The running game's processor time on its title and on its menu under the
# dummy video driver, against a plain SDL program presenting 1024x768 at the
# same rate for the same time: our CPU seconds over the plain program's.
# Goal: at most 1.2 on each screen.
#
#   bench/app/app-cpu.sh [build folder] [seconds]

build=${1:-build-bench}
seconds=${2:-5}
game="$build/bench/app/app_cpu_game"
plain="$build/bench/app/app_cpu_sdl"
sample="$build/sample"
for f in "$game" "$plain"; do
  if [ ! -x "$f" ]; then
    echo "no $f: build the benchmarks first" >&2
    exit 2
  fi
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" && chmod 700 "$home/run"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
"$game" "$sample" "$seconds" 2>/dev/null | while read -r screen cpu wall frames; do
  rate=$(awk -v f="$frames" -v w="$wall" 'BEGIN { printf "%.2f", f / w }')
  set -- $("$plain" "$rate" "$wall" 2>/dev/null)
  awk -v s="$screen" -v c="$cpu" -v w="$wall" -v r="$rate" -v pc="$2" -v pw="$3" 'BEGIN {
    ours = c / w; theirs = pc / pw
    printf "%-6s %6.1f frames/s  ours %5.1f%% of a core, plain SDL %5.1f%%: %.2fx (goal at most 1.2): %s\n",
      s, r, ours * 100, theirs * 100, ours / theirs, ours / theirs <= 1.2 ? "ok" : "ABOVE GOAL"
  }'
done
