#!/bin/sh
# Starts the desktop program in a virtual X server, waits (10 s at most) for
# its window to be shown, dumps the screen when xwd is there, and ends the
# program. Passes when the window appeared while the program was running.
# Usage: smoke_test.sh PROGRAM [SCREEN_DUMP.xwd]
set -u

if [ "${1:-}" = "--inside" ]; then
  program=$2
  dump=$3
  "$program" &
  pid=$!
  window=""
  tries=0
  while [ "$tries" -lt 100 ]; do
    window=$(xdotool search --onlyvisible --name '^Zandrop v1\.02' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break # the program ended early
    sleep 0.1
    tries=$((tries + 1))
  done
  if [ -z "$window" ]; then
    if kill -0 "$pid" 2>/dev/null; then
      echo "no window named 'Zandrop v1.02...' within 10 s" >&2
      kill "$pid"
    else
      echo "the program ended before its window appeared" >&2
    fi
    wait "$pid"
    exit 1
  fi
  echo "window $window: $(xdotool getwindowname "$window")"
  if [ -n "$dump" ] && command -v xwd >/dev/null 2>&1; then
    xwd -root -silent >"$dump" && echo "screen dumped to $dump"
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended while its window was up" >&2
    exit 1
  fi
  kill "$pid"
  wait "$pid"
  exit 0
fi

program=${1:?usage: smoke_test.sh PROGRAM [SCREEN_DUMP.xwd]}
dump=${2:-}
exec xvfb-run -a -s "-screen 0 800x600x24" sh "$0" --inside "$program" "$dump"
