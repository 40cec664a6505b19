#!/usr/bin/env bash
# Makes hostile installations from the built sample and starts the game
# headless on each: FIFOs in the place of each kind of file the game reads,
# 3 GB (sparse) settings and font descriptor, 723 valid 4096 x 4096 pictures,
# huge animation grids in the manifest and a settings file of a million
# sections. Each run must end by itself within 30 s with its message and exit
# code 1, or keep running with its message (and then end when asked to);
# none may end by a signal of its own.
# Usage: tools/run-hostile-installs.sh <alembra program> <sample folder> <work folder> [case...]
#   With no case named, every case runs. Sparse files and hard links keep the
#   disk used small; each case's folder is removed after its run.
#   HOSTILE_LIMIT=<s> gives a slower build (the sanitizers') more than 30 s
#   before a run counts as hung.
set -uo pipefail
program=$1
sample=$2
work=$3
shift 3
wanted=("$@")
mkdir -p "$work"
work=$(cd "$work" && pwd)
# Saved players, settings and the instance lock of these runs stay here.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

limit=${HOSTILE_LIMIT:-30}  # seconds a failing run may take to end by itself
running_for=8   # seconds after which a run that keeps going (with its message) counts as running
failures=0

# One picture of 4096 x 4096 transparent pixels, 65 KB compressed.
make_big_png() {
  python3 - "$1" <<'EOF'
import struct, sys, zlib
w = h = 4096
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
row = b"\0" + b"\0" * (4 * w)
raw = zlib.compress(row * h, 9)
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", raw) + chunk(b"IEND", b""))
EOF
}

# A file's place taken by a FIFO: no writer ever comes.
fifo() { rm -f "$1" && mkfifo "$1"; }
# A sparse file of size bytes after the file's own first bytes.
sparse() { truncate -s "$2" "$1"; }
# Writes an attribute list into the manifest's entry of the given id.
manifest_attrs() {
  sed -i "s|<Image id=\"$2\" path=\"\\([^\"]*\\)\"[^/]*/>|<Image id=\"$2\" path=\"\\1\" $3/>|" "$1/properties/resources.xml"
}

# name | what the run must do (exit1 or runs) | message on stderr | set-up
cases=(
  "fifo-settings|exit1|FATAL ERROR: Some files were not found. Please reinstall the game|fifo \$d/settings.ini"
  "fifo-font|exit1|FATAL ERROR: Failed to load font: fonts/text.txt|fifo \$d/fonts/text.txt"
  "fifo-font-picture|exit1|FATAL ERROR: Failed to load font: fonts/text.txt|fifo \$d/fonts/text.png"
  "fifo-picture|exit1|FATAL ERROR: Failed to load image: images/loading_bg|fifo \$d/images/loading_bg.png"
  "fifo-manifest|exit1|FATAL ERROR: Resource file not found: properties\\resources.xml|fifo \$d/properties/resources.xml"
  "fifo-meta|runs|File not found: properties\\META|fifo \$d/properties/META"
  "fifo-music|runs||fifo \$d/music/Menu.ogg"
  "fifo-game-picture|runs|Failed to load image: images/main_bg|fifo \$d/images/main_bg.png"
  "fifo-game-sound|runs|Failed to load sound: Sounds/ui_click|fifo \$d/Sounds/ui_click.wav"
  "huge-settings|exit1|FATAL ERROR: Some files were corrupted. Please reinstall the game|sparse \$d/settings.ini 3G"
  "huge-font|exit1|FATAL ERROR: Failed to load font: fonts/text.txt|sparse \$d/fonts/text.txt 3G"
  "big-pictures|exit1|Failed to load image: |big_pictures \$d"
  "huge-rows|exit1|FATAL ERROR: Too many rows or columns. on Line 31|manifest_attrs \$d IMAGE_LOADING_GLASS 'rows=\"2000000000\" anim=\"loop\" enddelay=\"9\"'"
  "huge-cols|exit1|FATAL ERROR: Too many rows or columns. on Line 13|manifest_attrs \$d IMAGE_CUSTOM_POINTER 'cols=\"400000000\" anim=\"once\"'"
  "million-sections|exit1|FATAL ERROR: Some files were corrupted. Please reinstall the game|million_sections \$d"
  "full-settings|exit1|FATAL ERROR: Some files were corrupted. Please reinstall the game|full_settings \$d"
)

# 723 pictures, hard links of one, in the place of the sample's first ones.
big_pictures() {
  make_big_png "$work/big.png"
  local n=0
  for f in "$1"/images/*.png; do
    rm -f "$f" && ln "$work/big.png" "$f"
    n=$((n + 1))
    [ "$n" -lt 723 ] || break
  done
}
# A settings file of a million sections before the one naming the files.
million_sections() {
  python3 -c "
import sys
with open(sys.argv[1], 'w') as f:
    f.write(''.join('[s%d]\n' % i for i in range(1000000)))
    f.write('[Data]\nVoices=voices/\nStoryline=story/\nMet=properties\\\\META\n')
" "$1/settings.ini"
}
# A settings file as large as one may be, of sections up to the size cap
# none of which names the parameter file: the start looks up every listed
# section's keys, and must still end soon.
full_settings() {
  python3 -c "
import sys
i = 0
parts = []
size = 0
while True:
    s = '[s%d]\nk=v\n' % i
    if size + len(s) > 1048576: break
    parts.append(s); size += len(s); i += 1
open(sys.argv[1], 'w').write(''.join(parts))
" "$1/settings.ini"
}

run_case() {
  local name=$1 expect=$2 message=$3 setup=$4
  local d="$work/$name"
  rm -rf "$d"
  mkdir -p "$d"
  # The loose files only: the archive would serve them instead; the
  # installation's own program stays out (the one under test runs).
  cp -r "$sample/." "$d/" && rm -f "$d/main.pak" "$d/alembra"
  eval "$setup"
  local start=$SECONDS
  "$program" -changedir="$d" >"$d.out" 2>"$d.err" &
  local pid=$!
  local ended=0
  while [ $((SECONDS - start)) -lt "$limit" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      ended=1
      break
    fi
    # A run that keeps going counts as running once its message is out.
    if [ "$expect" = runs ] && [ $((SECONDS - start)) -ge "$running_for" ] &&
      { [ -z "$message" ] || grep -qF -- "$message" "$d.err"; }; then break; fi
    sleep 0.2
  done
  kill -0 "$pid" 2>/dev/null || ended=1
  local rc=0 verdict=ok why=""
  if [ "$ended" = 1 ]; then
    wait "$pid"
    rc=$?
    if [ "$rc" -gt 128 ]; then
      verdict=FAIL why="ended by signal $((rc - 128))"
    elif [ "$expect" = runs ]; then
      verdict=FAIL why="ended with $rc instead of running"
    elif [ "$rc" != 1 ]; then
      verdict=FAIL why="exit code $rc instead of 1"
    fi
  else
    if [ "$expect" != runs ]; then
      verdict=FAIL why="still running after ${limit} s"
    fi
    # Running, or hung: asked to end, it must do so within ten seconds.
    kill -TERM "$pid" 2>/dev/null
    local t=$SECONDS
    while kill -0 "$pid" 2>/dev/null && [ $((SECONDS - t)) -lt 10 ]; do sleep 0.2; done
    if kill -0 "$pid" 2>/dev/null; then
      kill -KILL "$pid" 2>/dev/null
      verdict=FAIL why="${why:+$why; }did not end when asked"
    fi
    wait "$pid" 2>/dev/null
    rc=running
  fi
  if [ -n "$message" ] && ! grep -qF -- "$message" "$d.err"; then
    verdict=FAIL why="${why:+$why; }no \"$message\" on stderr"
  fi
  printf '%-18s %-5s %3ss  %s %s\n' "$name" "$verdict" $((SECONDS - start)) "$rc" "$why"
  if [ "$verdict" != ok ]; then
    failures=$((failures + 1))
    tail -n 5 "$d.err" | sed 's/^/    /'
  fi
  rm -rf "$d"
  [ "$verdict" != ok ] || [ -n "${KEEP_OUTPUT:-}" ] || rm -f "$d.out" "$d.err"
}

for row in "${cases[@]}"; do
  IFS='|' read -r name expect message setup <<<"$row"
  if [ ${#wanted[@]} -gt 0 ]; then
    match=0
    for w in "${wanted[@]}"; do [ "$w" = "$name" ] && match=1; done
    [ "$match" = 1 ] || continue
  fi
  run_case "$name" "$expect" "$message" "$setup"
done
rm -f "$work/big.png"
[ "$failures" = 0 ]
