#!/usr/bin/env bash
# Times zandrop-cli.exe, built for Windows and run under Wine, against the
# Linux zandrop-cli on the same archive of many small entries, and reports
# apart what Wine itself costs: starting a program, and writing the same files
# with plain stdio. See bench/README.md.
set -euo pipefail
export LC_ALL=C  # "." as the decimal point for EPOCHREALTIME, awk and sort

BENCH_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_DIR=$(dirname "$BENCH_DIR")

ROUNDS=${BENCH_WINDOWS_ROUNDS:-3}
STARTUP_RUNS=${BENCH_WINDOWS_STARTUP_RUNS:-10}
BUILD_DIR=${BENCH_BUILD_DIR:-$BENCH_DIR/build}
# Every slot but the last, which holds the stop slot.
SMALL_COUNT=${BENCH_WINDOWS_COUNT:-65535}

log() { printf '== %s\n' "$*" >&2; }
die() { printf 'windows.sh: %s\n' "$*" >&2; exit 1; }

# --- tools -------------------------------------------------------------------

install_tools() {
  "$REPO_DIR/scripts/install_packages.sh" cmake ninja-build g++ g++-mingw-w64-x86-64 wine wine64
}

# Sets CLI to the Linux binary: $ZANDROP_CLI if given, else a Release build
# in the benchmark's build folder (the one bench/run.sh uses).
build_linux_cli() {
  if [[ -n ${ZANDROP_CLI:-} ]]; then
    [[ -x $ZANDROP_CLI ]] || die "ZANDROP_CLI=$ZANDROP_CLI is not an executable"
    CLI=$(realpath "$ZANDROP_CLI")
    return
  fi
  log "building zandrop-cli (Release) in $BUILD_DIR"
  cmake -S "$REPO_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZANDROP_BUILD_TESTS=OFF >/dev/null
  cmake --build "$BUILD_DIR" --target zandrop-cli >/dev/null
  CLI=$(realpath "$BUILD_DIR/bin/zandrop-cli")
}

# Sets EXE to the Windows binary: $ZANDROP_CLI_EXE if given, else the Release
# build of scripts/build_windows.sh.
build_windows_cli() {
  if [[ -n ${ZANDROP_CLI_EXE:-} ]]; then
    [[ -f $ZANDROP_CLI_EXE ]] || die "ZANDROP_CLI_EXE=$ZANDROP_CLI_EXE is not a file"
    EXE=$(realpath "$ZANDROP_CLI_EXE")
    return
  fi
  log "building zandrop-cli.exe (Release) with scripts/build_windows.sh"
  EXE=$("$REPO_DIR/scripts/build_windows.sh" 2>/dev/null) \
    || die "scripts/build_windows.sh failed; run it alone to see why"
}

# --- data --------------------------------------------------------------------

# The archive, and the Linux extraction of it checked byte for byte before
# any timing (which also warms the page cache). Under Wine an extraction of
# this many files takes many minutes, so the first timed one is checked
# instead. Paths given to the Windows programs are relative to the work
# folder: Wine reaches it through its drive for the root folder, while an
# absolute Linux path would read as an option to a Windows program.
make_small() {
  log "generating small.hqr ($SMALL_COUNT entries of 1-4 KiB)"
  mkdir expected
  ./make_archive small.hqr "$SMALL_COUNT" 1024 4096 1 expected
  mkdir check
  run_linux extract small.hqr -o check >/dev/null
  diff -r expected check >/dev/null \
    || die "zandrop-cli extract small.hqr differs from the expected files"
  rm -rf check
}

run_linux() { "$CLI" "$@"; }
run_wine() { wine "$EXE" "$@"; }

# --- timing ------------------------------------------------------------------

# shellcheck source=timing.sh
source "$BENCH_DIR/timing.sh"

# Alternates the Linux and the Wine extraction round by round so that machine
# noise hits both. The check of make_small was the warm-up.
alternate_extract() {
  local round
  for ((round = 1; round <= ROUNDS; round++)); do
    time_once linux run_linux extract small.hqr -o out
    time_once wine run_wine extract small.hqr -o out
    if ((round == 1)); then
      diff -r expected out >/dev/null \
        || die "zandrop-cli.exe extract small.hqr differs from the expected files"
      rm -rf expected
    fi
    log "  round $round/$ROUNDS: linux $(tail -n1 times.linux) wine $(tail -n1 times.wine)"
  done
  rm -rf out
}

# The same files written with plain stdio, one fopen, fwrite and fclose each,
# by make_archive built for each system: the floor of creating that many
# files, which under Wine costs far more than on Linux. Once each.
time_plain_writes() {
  time_once plain_linux ./make_archive plain.hqr "$SMALL_COUNT" 1024 4096 1 out
  log "  plain writes: linux $(tail -n1 times.plain_linux)"
  time_once plain_wine wine ./make_archive.exe plain.hqr "$SMALL_COUNT" 1024 4096 1 out
  log "  plain writes: wine $(tail -n1 times.plain_wine)"
  rm -rf out plain.hqr
}

# Wall time of "--version" runs: the cost of starting the program, which
# under Wine includes loading Wine itself into the new process.
time_startup() {
  local label=$1 run
  for ((run = 0; run < STARTUP_RUNS; run++)); do
    time_once "start_$label" run_"$label" --version
  done
}

row() { printf '%-40s %12s\n' "$@"; }

main() {
  install_tools
  build_linux_cli
  build_windows_cli

  WORK=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/zandrop-bench.XXXXXX")")
  # shellcheck source=../scripts/wine_prefix.sh
  source "$REPO_DIR/scripts/wine_prefix.sh"
  trap 'wine_prefix_stop; rm -rf "$WORK"' EXIT
  log "booting a Wine prefix"
  wine_prefix_start
  cd "$WORK"
  c++ -std=c++20 -O2 -o make_archive "$BENCH_DIR/make_archive.cpp"
  x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static -o make_archive.exe \
    "$BENCH_DIR/make_archive.cpp"
  log "Linux binary: $CLI"
  log "Windows binary: $EXE"
  log "work folder: $WORK"

  make_small
  log "timing extract, Linux vs Wine ($ROUNDS rounds)"
  alternate_extract
  log "timing plain stdio writes of the same files"
  time_plain_writes
  log "timing start-up ($STARTUP_RUNS runs each)"
  time_startup linux
  time_startup wine

  local linux wine plain_linux plain_wine start_linux start_wine
  linux=$(median times.linux)
  wine=$(median times.wine)
  plain_linux=$(median times.plain_linux)
  plain_wine=$(median times.plain_wine)
  start_linux=$(median times.start_linux)
  start_wine=$(median times.start_wine)
  echo
  row "measure" "median"
  row "extract small.hqr ($SMALL_COUNT x 1-4 KiB)" ""
  row "  Linux zandrop-cli" "${linux} s"
  row "  Wine zandrop-cli.exe" "${wine} s"
  row "  ratio Wine/Linux" "$(ratio "$wine" "$linux") x"
  row "  ratio Wine/Linux, start-up taken off" \
      "$(awk -v w="$wine" -v sw="$start_wine" -v l="$linux" -v sl="$start_linux" \
         'BEGIN { printf "%.2f", (w - sw) / (l - sl) }') x"
  row "plain stdio writes of the same files" ""
  row "  Linux" "${plain_linux} s"
  row "  Wine" "${plain_wine} s"
  row "  ratio Wine/Linux" "$(ratio "$plain_wine" "$plain_linux") x"
  row "extract over plain writes" ""
  row "  Linux" "$(ratio "$linux" "$plain_linux") x"
  row "  Wine" "$(ratio "$wine" "$plain_wine") x"
  row "start-up (--version)" ""
  row "  Linux zandrop-cli" "${start_linux} s"
  row "  Wine zandrop-cli.exe" "${start_wine} s"
  echo "(rounds: extract $ROUNDS, plain writes 1, start-up $STARTUP_RUNS;" \
       "warm page cache; Wine server kept running)"
}

main "$@"
