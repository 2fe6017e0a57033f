#!/bin/sh
# Starts the desktop program in a virtual X server, waits (10 s at most) for
# its window to be shown, and uses it as a person would: "Select file", an
# archive's path typed into the dialog, Return, and at once one click on
# "Extract all", which must write every entry. Dumps the screen when xwd is
# there, and ends the program.
# Usage: smoke_test.sh PROGRAM [SCREEN_DUMP.xwd]
set -u

# Polls a condition (a shell command) every 0.1 s, for 10 s at most.
wait_for() {
  tries=0
  while ! eval "$1"; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || return 1
    sleep 0.1
  done
}

# Clicks at a point of the window's client area, in the window's own pixels.
click_at() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
}

if [ "${1:-}" = "--inside" ]; then
  dump=$3
  # The program runs from a copy in a folder of its own, which is where its
  # output folder starts; its home is a scratch folder too.
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir "$scratch/bin" "$scratch/home" "$scratch/archives"
  cp "$2" "$scratch/bin/zandrop"
  program=$scratch/bin/zandrop
  # Two voice entries behind a table of three slots: offsets 12 and 26, and
  # the stop slot 40, the file size. Each entry: original size, stored size,
  # type, then its bytes with the first one replaced.
  archive=$scratch/archives/SPEECH.VOX
  printf '\014\000\000\000\032\000\000\000\050\000\000\000' >"$archive"
  printf '\004\000\000\000\004\000\000\000\000\000xIFF' >>"$archive"
  printf '\004\000\000\000\004\000\000\000\000\000xAVE' >>"$archive"
  HOME=$scratch/home "$program" &
  pid=$!
  window=""
  tries=0
  while [ "$tries" -lt 100 ]; do
    window=$(xdotool search --onlyvisible --name '^Zandrop [0-9.]*$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break # the program ended early
    sleep 0.1
    tries=$((tries + 1))
  done
  if [ -z "$window" ]; then
    if kill -0 "$pid" 2>/dev/null; then
      echo "no window named 'Zandrop VERSION' within 10 s" >&2
      kill "$pid"
    else
      echo "the program ended before its window appeared" >&2
    fi
    wait "$pid"
    exit 1
  fi
  echo "window $window: $(xdotool getwindowname "$window")"

  failed=""
  click_at 68 20 # "Select file"
  dialog_shown='[ -n "$(xdotool search --onlyvisible --name "^Select LBA2 VOX file" 2>/dev/null)" ]'
  if wait_for "$dialog_shown"; then
    sleep 0.3 # the dialog takes keys once it has the focus
    xdotool type --delay 10 "$archive"
    sleep 0.3 # lets the completion list show the name, as it does for a person
    xdotool key Return
    wait_for "! $dialog_shown" || failed="the open dialog did not close on Return"
  else
    failed="no open dialog after a click on Select file"
  fi
  if [ -z "$failed" ]; then
    sleep 0.3 # the list loads
    click_at 380 228 # "Extract all", once
    written='[ "$(cat "$scratch/bin/SPEECH.VOX_1.wav" 2>/dev/null)" = RIFF ] &&
             [ "$(cat "$scratch/bin/SPEECH.VOX_2.wav" 2>/dev/null)" = RAVE ]'
    wait_for "$written" ||
      failed="one click on Extract all did not write both entries: $(ls "$scratch/bin")"
  fi
  if [ -n "$dump" ] && command -v xwd >/dev/null 2>&1; then
    xwd -root -silent >"$dump" && echo "screen dumped to $dump"
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended while its window was up" >&2
    exit 1
  fi
  kill "$pid"
  wait "$pid"
  if [ -n "$failed" ]; then
    echo "$failed" >&2
    exit 1
  fi
  echo "Select file, typed path, Return, one click on Extract all: both entries written"
  exit 0
fi

program=${1:?usage: smoke_test.sh PROGRAM [SCREEN_DUMP.xwd]}
dump=${2:-}
exec xvfb-run -a -s "-screen 0 800x600x24" sh "$0" --inside "$program" "$dump"
