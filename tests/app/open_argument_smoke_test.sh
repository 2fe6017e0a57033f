#!/bin/sh
# Starts the desktop program with archives named on its command line, in a
# virtual X server; clicks "Extract all" at its place and passes when the
# caption names the first archive, every entry of it was written (with the
# manifest beside them), and the
# program ends within EXIT_LIMIT seconds (0.5 unless given) of its window being
# asked to close. The output folder is the one remembered in the program's
# settings, which the test writes first.
# Usage: open_argument_smoke_test.sh PROGRAM
set -u

if [ "${1:-}" = "--inside" ]; then
  program=$2
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/config/Zandrop" "$work/out"
  printf '[folders]\noutput=%s\n' "$work/out" >"$work/config/Zandrop/zandrop.conf"
  # Three entries, the second slot empty: files _1, _3 and _4.
  python3 - "$work/SPEECH.VOX" <<'PY'
import struct, sys
payloads = [b"XIFF one", b"XIFF two two", b"XIFF three three three"]
offsets = [0, 4 * 5, 0, 0, 0]
table = 4 * 5
pos = table
entries = b""
slots = [pos]
for i, payload in enumerate(payloads):
    if i:
        slots.append(pos)
    entries += struct.pack("<iiH", len(payload), len(payload), 0) + payload
    pos += 10 + len(payload)
slots = [slots[0], 0, slots[1], slots[2], pos]
open(sys.argv[1], "wb").write(struct.pack("<5i", *slots) + entries)
PY
  XDG_CONFIG_HOME="$work/config" "$program" "$work/SPEECH.VOX" "$work/OTHER.HQR" 2>"$work/stderr" &
  pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Zandrop [0-9.]*( - .*)?$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window within 10 s" >&2; kill "$pid"; exit 1; }
  sleep 0.5 # the list loads right after the window shows
  caption=$(xdotool getwindowname "$window")
  x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
  # "Extract all" lies at (320, 216), 121 x 25.
  xdotool mousemove $((x + 380)) $((y + 228)) click 1
  written=""
  for _ in $(seq 50); do
    written=$(ls "$work/out" | tr '\n' ' ')
    [ "$written" = "SPEECH.VOX.json SPEECH.VOX_1.wav SPEECH.VOX_3.wav SPEECH.VOX_4.wav " ] && break
    sleep 0.1
  done
 # Closed as a window manager's close button closes it.
  # Timed from the moment the message is sent, not from the script's start.
  asked=$(python3 "$(dirname "$0")/close_window.py" "$window")
  [ -n "$asked" ] || { echo "could not ask the window to close" >&2; kill "$pid"; exit 1; }
  for _ in $(seq 1000); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  ended=$(date +%s%N)
  if kill -0 "$pid" 2>/dev/null; then
    echo "still running 10 s after its window was closed" >&2
    kill "$pid"
    exit 1
  fi
  wait "$pid" 2>/dev/null
  took_ms=$(((ended - asked) / 1000000))
  limit_ms=$(python3 -c "print(int(float('${EXIT_LIMIT:-0.5}') * 1000))")
  if [ "$took_ms" -gt "$limit_ms" ]; then
    echo "ended $took_ms ms after its window was closed; the limit is $limit_ms ms" >&2
    exit 1
  fi
  if [ "$written" != "SPEECH.VOX.json SPEECH.VOX_1.wav SPEECH.VOX_3.wav SPEECH.VOX_4.wav " ]; then
    echo "expected SPEECH.VOX_1.wav, _3, _4 and the manifest SPEECH.VOX.json in the output folder, found: $written" >&2
    exit 1
  fi
  [ "$(head -c 8 "$work/out/SPEECH.VOX_1.wav")" = "RIFF one" ] ||
    { echo "SPEECH.VOX_1.wav lacks its RIFF lead" >&2; exit 1; }
  case $caption in
    *" - SPEECH.VOX") ;;
    *) echo "the caption \"$caption\" does not name SPEECH.VOX" >&2; exit 1 ;;
  esac
  echo "zandrop ARCHIVE OTHER listed the first archive's entries: Extract all wrote $written;" \
    "it ended $took_ms ms after its window was closed"
  exit 0
fi

program=${1:?usage: open_argument_smoke_test.sh PROGRAM}
exec xvfb-run -a -s "-screen 0 800x600x24" sh "$0" --inside "$program"
