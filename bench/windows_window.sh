#!/usr/bin/env bash
# Times the Win32 window (zandrop.exe's, built for Windows and run under Wine
# in a virtual X server): the list of an archive of 65,535 entries, its
# processor use while Run 1 file and Play selected wait, and the time from
# starting zandrop.exe to its window being shown, next to the Linux window
# and to Wine's own cost of showing a window. See bench/README.md.
set -euo pipefail
export LC_ALL=C  # "." as the decimal point for EPOCHREALTIME, awk and sort

BENCH_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_DIR=$(dirname "$BENCH_DIR")

ROUNDS=${BENCH_WINDOWS_ROUNDS:-5}
STARTUP_RUNS=${BENCH_WINDOWS_STARTUP_RUNS:-7}
BUILD_DIR=${BENCH_BUILD_DIR:-$BENCH_DIR/build}
WINDOWS_BUILD_DIR=${BENCH_WINDOWS_BUILD_DIR:-$BENCH_DIR/build-windows}
SMALL_COUNT=65535  # every slot but the last, which holds the stop slot
# The type Run 1 file writes, associated in the prefix with a program that
# ends at once.
RUN_EXTENSION=.ztxt

log() { printf '== %s\n' "$*" >&2; }
die() { printf 'windows_window.sh: %s\n' "$*" >&2; exit 1; }

# --- tools -------------------------------------------------------------------

install_tools() {
  "$REPO_DIR/scripts/install_packages.sh" cmake ninja-build g++ g++-mingw-w64-x86-64 mingw-w64 \
    nlohmann-json3-dev libcli11-dev libxxhash-dev wine wine64 xvfb libx11-dev pulseaudio
}

# Sets EXE and BENCH_EXE: zandrop.exe and win32_window_bench.exe, Release.
build_windows() {
  log "building zandrop.exe and win32_window_bench.exe (Release) in $WINDOWS_BUILD_DIR"
  cmake -S "$REPO_DIR" -B "$WINDOWS_BUILD_DIR" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$REPO_DIR/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DZANDROP_BUILD_TESTS=OFF >/dev/null
  cmake --build "$WINDOWS_BUILD_DIR" -j2 --target zandrop win32_window_bench >"$WORK/build.log" \
    2>&1 || { tail -n 30 "$WORK/build.log" >&2; die "the Windows build failed"; }
  EXE=$(realpath "$WINDOWS_BUILD_DIR/bin/zandrop.exe")
  BENCH_EXE=$(realpath "$WINDOWS_BUILD_DIR/bin/win32_window_bench.exe")
}

# Sets LINUX_WINDOW to the Qt window: $ZANDROP_WINDOW if given, else a
# Release build in the benchmark's build folder; empty when it does not build.
build_linux_window() {
  if [[ -n ${ZANDROP_WINDOW:-} ]]; then
    [[ -x $ZANDROP_WINDOW ]] || die "ZANDROP_WINDOW=$ZANDROP_WINDOW is not an executable"
    LINUX_WINDOW=$(realpath "$ZANDROP_WINDOW")
    return
  fi
  log "building zandrop (Release) in $BUILD_DIR"
  LINUX_WINDOW=
  if cmake -S "$REPO_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DZANDROP_BUILD_TESTS=OFF >/dev/null 2>&1 &&
    cmake --build "$BUILD_DIR" -j2 --target zandrop >/dev/null 2>&1; then
    LINUX_WINDOW=$(realpath "$BUILD_DIR/bin/zandrop")
  else
    log "the Linux window did not build: its start-up is not timed"
  fi
}

# --- the desktop -------------------------------------------------------------

# A virtual X server on the first free display number, for both windows.
start_x_server() {
  local number
  for ((number = 90; number < 200; number++)); do
    [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]] || break
  done
  Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  export DISPLAY=:$number
  local tries
  for ((tries = 0; tries < 50; tries++)); do
    [[ -e /tmp/.X11-unix/X$number ]] && return
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  cat "$WORK/xvfb.log" >&2
  die "Xvfb :$number did not start"
}

# A sound server of the bench's own whose only output is a null sink, which
# takes the samples at the speed a sound card would; Wine plays to it. Where
# it does not start, Play selected finds no device and is not measured.
start_sound_server() {
  mkdir -m 700 "$WORK/pulse"
  export PULSE_RUNTIME_PATH=$WORK/pulse PULSE_STATE_PATH=$WORK/pulse PULSE_CONFIG_PATH=$WORK/pulse
  export PULSE_COOKIE=$WORK/pulse/cookie PULSE_SERVER=unix:$WORK/pulse/native
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit \
    --load=module-null-sink \
    --load="module-native-protocol-unix socket=$WORK/pulse/native auth-anonymous=1" \
    >"$WORK/pulse.log" 2>&1 &
  PULSE_PID=$!
  local tries
  for ((tries = 0; tries < 50; tries++)); do
    [[ -S $WORK/pulse/native ]] && return
    kill -0 "$PULSE_PID" 2>/dev/null || break
    sleep 0.1
  done
  log "the sound server did not start: Play selected is not measured"
}

# The throwaway prefix, booted on the virtual display: windows close at once
# without a window manager, and Run 1 file's type opens the bench program in
# its mode that ends at once. The association goes under HKCR: Wine's
# association queries do not read HKCU's classes.
start_wine() {
  # shellcheck source=../scripts/wine_prefix.sh
  source "$REPO_DIR/scripts/wine_prefix.sh"
  log "booting a Wine prefix"
  WINE_PREFIX_DISPLAY=x11 wine_prefix_start  # windows in the Xvfb above
  local handler
  handler=$(winepath -w "$BENCH_EXE")
  {
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
    wine reg add "HKCR\\$RUN_EXTENSION" /ve /d zandropbench /f
    wine reg add 'HKCR\zandropbench\shell\open\command' /ve /d "\"$handler\" --handler \"%1\"" /f
  } >/dev/null 2>&1 || die "could not write the prefix's registry"
}

# Ends what the run started, by process ID, and removes the work folder.
stop_all() {
  if declare -F wine_prefix_stop >/dev/null; then wine_prefix_stop; fi
  local pid
  for pid in ${PULSE_PID:-} ${XVFB_PID:-}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [[ -n ${WORK:-} ]]; then rm -rf "$WORK"; fi
}

# --- timing ------------------------------------------------------------------

# shellcheck source=timing.sh
source "$BENCH_DIR/timing.sh"

# Appends the seconds from starting "$@" to its window titled TITLE... being
# mapped to $WORK/times.LABEL; the program is ended after.
time_start() {
  local label=$1 title=$2
  shift 2
  ./window_shown "$title" "$@" >>"times.$label" 2>>"$WORK/stderr" \
    || { tail -n 20 "$WORK/stderr" >&2; die "no window shown: $*"; }
}

# Round by round, so that machine noise hits all of them; round 0 warms the
# caches and Wine's libraries and is not kept.
time_startups() {
  local round
  for ((round = 0; round <= STARTUP_RUNS; round++)); do
    time_start exe 'Zandrop' wine "$EXE"
    time_start plain 'Bench window' wine "$BENCH_EXE" --window
    time_start notepad 'Untitled - Notepad' wine notepad
    if [[ -n $LINUX_WINDOW ]]; then
      XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK/pulse time_start linux 'Zandrop' \
        "$LINUX_WINDOW"
    fi
    if ((round == 0)); then rm -f times.exe times.plain times.notepad times.linux; fi
  done
}

row() { printf '%-40s %12s\n' "$@"; }

main() {
  local started=$EPOCHREALTIME
  WORK=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/zandrop-bench.XXXXXX")")
  trap stop_all EXIT
  install_tools
  build_windows
  build_linux_window
  cd "$WORK"
  c++ -std=c++20 -O2 -o make_archive "$BENCH_DIR/make_archive.cpp"
  c++ -std=c++20 -O2 -o window_shown "$BENCH_DIR/window_shown.cpp" -lX11
  log "generating small.hqr ($SMALL_COUNT entries of 1-4 KiB)"
  ./make_archive small.hqr "$SMALL_COUNT" 1024 4096 1
  start_x_server
  start_sound_server
  start_wine
  log "zandrop.exe: $EXE"
  log "Linux window: ${LINUX_WINDOW:-(none)}"
  log "work folder: $WORK, display $DISPLAY"

  log "timing the window under Wine ($ROUNDS rounds of the list, then the waits)"
  local window_report
  window_report=$(wine "$BENCH_EXE" small.hqr "$RUN_EXTENSION" "$ROUNDS" 2>"$WORK/stderr") \
    || { printf '%s\n' "$window_report"; tail -n 20 "$WORK/stderr" >&2; die "win32_window_bench failed"; }
  log "timing start to window shown ($STARTUP_RUNS runs each)"
  time_startups

  echo
  echo "Win32 window under Wine, small.hqr ($SMALL_COUNT entries; medians of $ROUNDS rounds):"
  printf '%s\n' "$window_report"
  echo
  echo "start to window mapped (virtual X server, medians of $STARTUP_RUNS runs):"
  local exe plain notepad
  exe=$(median times.exe)
  plain=$(median times.plain)
  notepad=$(median times.notepad)
  row "  zandrop.exe under Wine" "${exe} s"
  row "  plain window .exe under Wine" "${plain} s"
  row "  wine notepad" "${notepad} s"
  row "  zandrop.exe over the plain window" "$(ratio "$exe" "$plain") x"
  if [[ -n $LINUX_WINDOW ]]; then
    local linux
    linux=$(median times.linux)
    row "  Linux zandrop (Qt)" "${linux} s"
    row "  ratio zandrop.exe/Linux zandrop" "$(ratio "$exe" "$linux") x"
  fi
  echo "(run took $(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }') s" \
       "with its builds; Wine server kept running)"
}

main "$@"
