#!/usr/bin/env bash
# Benchmarks zandrop-cli against tar and cp on generated archives.
# See bench/README.md for what is measured and the environment knobs.
set -euo pipefail
export LC_ALL=C  # "." as the decimal point for EPOCHREALTIME, awk and sort

BENCH_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_DIR=$(dirname "$BENCH_DIR")

ROUNDS_SMALL=${BENCH_ROUNDS_SMALL:-9}
ROUNDS_BIG=${BENCH_ROUNDS_BIG:-9}
LIST_RUNS=${BENCH_LIST_RUNS:-20}
BUILD_DIR=${BENCH_BUILD_DIR:-$BENCH_DIR/build}
SKIP_BIG=${BENCH_SKIP_BIG:-0}
SKIP_READ=${BENCH_SKIP_READ:-0}
SMALL_COUNT=65535             # every slot but the last, which holds the stop slot
BIG_COUNT=4
BIG_ENTRY=$((256 * 1024 * 1024))
# The archive, the replacement, the copy that cp + mv replace and the new copy.
BIG_NEED_KIB=$((4 * 1024 * 1024))

log() { printf '== %s\n' "$*" >&2; }
die() { printf 'run.sh: %s\n' "$*" >&2; exit 1; }

# --- tools -------------------------------------------------------------------

install_tools() {
  "$REPO_DIR/scripts/install_packages.sh" hyperfine time
}

# Sets CLI to the binary under test: $ZANDROP_CLI if given, else a fresh
# Release build in its own folder so a developer's build/ is left alone.
build_cli() {
  if [[ -n ${ZANDROP_CLI:-} ]]; then
    [[ -x $ZANDROP_CLI ]] || die "ZANDROP_CLI=$ZANDROP_CLI is not an executable"
    CLI=$(realpath "$ZANDROP_CLI")
    WINDOW_BENCH=$(dirname "$CLI")/window_bench
    return
  fi
  log "building zandrop-cli (Release) in $BUILD_DIR"
  cmake -S "$REPO_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZANDROP_BUILD_TESTS=OFF >/dev/null
  cmake --build "$BUILD_DIR" --target zandrop-cli >/dev/null
  # The window's benchmarks are reported as not built when the window is not.
  cmake --build "$BUILD_DIR" --target window_bench wait_cpu >/dev/null 2>&1 \
    || log "window_bench and wait_cpu did not build: their part is skipped"
  CLI=$(realpath "$BUILD_DIR/bin/zandrop-cli")
  WINDOW_BENCH=$(realpath "$BUILD_DIR/bin/window_bench")
}

# --- data --------------------------------------------------------------------

free_kib() { df -Pk "$1" | awk 'NR == 2 { print $4 }'; }

make_small() {
  log "generating small.hqr ($SMALL_COUNT entries of 1-4 KiB)"
  mkdir "$WORK/expected"
  "$WORK/make_archive" "$WORK/small.hqr" "$SMALL_COUNT" 1024 4096 1 "$WORK/expected"

  # The speed of a wrong extraction means nothing: check the bytes first.
  mkdir "$WORK/check"
  "$CLI" extract "$WORK/small.hqr" -o "$WORK/check" >/dev/null
  diff -r "$WORK/expected" "$WORK/check" >/dev/null \
    || die "zandrop-cli extract small.hqr differs from the expected files"
  rm -rf "$WORK/check"

  tar -cf "$WORK/small.tar" -C "$WORK/expected" .
  rm -rf "$WORK/expected"  # the tar holds the same files; keep disk use down

  # The files and manifest that pack --manifest reads back; it must give the
  # archive back byte for byte, which was written in the canonical layout.
  mkdir "$WORK/files"
  "$CLI" extract "$WORK/small.hqr" -o "$WORK/files" --manifest >/dev/null
  "$CLI" pack "$WORK/check.hqr" --manifest "$WORK/files/small.hqr.json"
  cmp -s "$WORK/check.hqr" "$WORK/small.hqr" || die "zandrop-cli pack --manifest differs from small.hqr"
  rm -f "$WORK/check.hqr"
}

# A 256 MiB file to put in place of one big entry, checked in place after one
# replace.
make_replacement() {
  head -c "$BIG_ENTRY" /dev/urandom >"$WORK/replacement.bin"
  "$CLI" replace "$WORK/big.hqr" --row 1 "$WORK/replacement.bin"
  local data=$((4 * (BIG_COUNT + 1) + (10 + BIG_ENTRY) + 10))
  cmp -s -i "$data:0" -n "$BIG_ENTRY" "$WORK/big.hqr" "$WORK/replacement.bin" \
    || die "zandrop-cli replace big.hqr: row 1 does not hold the new bytes"
  (($(stat -c %s "$WORK/big.hqr") == 4 * (BIG_COUNT + 1) + BIG_COUNT * (10 + BIG_ENTRY))) \
    || die "zandrop-cli replace big.hqr: the archive changed its size"
}

make_big() {
  log "generating big.hqr ($BIG_COUNT entries of $((BIG_ENTRY >> 20)) MiB)"
  "$WORK/make_archive" "$WORK/big.hqr" "$BIG_COUNT" "$BIG_ENTRY" "$BIG_ENTRY" 2

  # Each entry's bytes sit right after its header; compare them in place.
  mkdir "$WORK/check"
  "$CLI" extract "$WORK/big.hqr" -o "$WORK/check" >/dev/null
  local slot data file
  for ((slot = 0; slot < BIG_COUNT; slot++)); do
    data=$((4 * (BIG_COUNT + 1) + slot * (10 + BIG_ENTRY) + 10))
    file=$WORK/check/big.hqr_$((slot + 1)).___
    if ! [[ -f $file && $(stat -c %s "$file") == "$BIG_ENTRY" ]] ||
      ! cmp -s -i "$data:0" -n "$BIG_ENTRY" "$WORK/big.hqr" "$file"; then
      die "zandrop-cli extract big.hqr: entry $((slot + 1)) differs from the archive"
    fi
  done
  (($(find "$WORK/check" -type f | wc -l) == BIG_COUNT)) \
    || die "zandrop-cli extract big.hqr: expected $BIG_COUNT files"
  rm -rf "$WORK/check"
}

# --- timing ------------------------------------------------------------------

# shellcheck source=timing.sh
source "$BENCH_DIR/timing.sh"

# A command line as one shell-quoted string, for alternate.
quote() { local s; printf -v s '%q ' "$@"; printf '%s' "$s"; }

# Alternates two commands round by round so that machine noise hits both.
# Usage: alternate ROUNDS LABEL_A "CMD A" LABEL_B "CMD B" ["PREPARE B"], each
# command a quoted string run with eval. PREPARE B runs before each round of
# B, untimed. Round 0 is an untimed warm-up.
alternate() {
  local rounds=$1 label_a=$2 cmd_a=$3 label_b=$4 cmd_b=$5 prepare_b=${6:-} round
  for ((round = 0; round <= rounds; round++)); do
    time_once "$label_a" eval "$cmd_a"
    eval "$prepare_b"
    time_once "$label_b" eval "$cmd_b"
    if ((round == 0)); then rm -f "$WORK/times.$label_a" "$WORK/times.$label_b"; fi
    log "  round $round/$rounds: $label_a $(tail -n1 "$WORK/times.$label_a" 2>/dev/null || echo warm-up)" \
        "$label_b $(tail -n1 "$WORK/times.$label_b" 2>/dev/null || echo warm-up)"
  done
  rm -rf "$WORK/out"  # big outputs must not pile up between tests
}

fastest() { sort -n "$1" | head -n 1; }

# Median of hyperfine runs in milliseconds; list is too fast for one-shot timing.
list_median_ms() {
  local cmd
  printf -v cmd '%q ' "$@"
  hyperfine -N --warmup 3 --runs "$LIST_RUNS" --export-csv "$WORK/list.csv" "$cmd" \
    >/dev/null 2>"$WORK/stderr" || { cat "$WORK/stderr" >&2; die "failed: $cmd"; }
  awk -F, 'NR == 2 { printf "%.2f\n", $4 * 1000 }' "$WORK/list.csv"
}

# Peak resident set size in MiB of one run into a fresh empty $WORK/out.
peak_rss_mib() {
  rm -rf "$WORK/out"
  mkdir "$WORK/out"
  /usr/bin/time -f %M -o "$WORK/rss" "$@" >/dev/null 2>"$WORK/stderr" \
    || { cat "$WORK/stderr" >&2; die "failed: $*"; }
  rm -rf "$WORK/out"
  awk '{ kib = $1 } END { printf "%.1f\n", kib / 1024 }' "$WORK/rss"
}

# Processor use of one run into a fresh empty $WORK/out: the cores kept busy
# on average (user + system time over wall time), and the three times.
cpu_use() {
  rm -rf "$WORK/out"
  mkdir "$WORK/out"
  sync
  /usr/bin/time -f '%e %U %S' -o "$WORK/cpu" "$@" >/dev/null 2>"$WORK/stderr" \
    || { cat "$WORK/stderr" >&2; die "failed: $*"; }
  rm -rf "$WORK/out"
  awk '{ wall = $1; user = $2; sys = $3 }
       END { printf "%.2f cores (user %.2f s, sys %.2f s, wall %.2f s)\n",
             (wall > 0 ? (user + sys) / wall : 0), user, sys, wall }' "$WORK/cpu"
}

# --- report ------------------------------------------------------------------

verdict() { awk -v v="$1" -v lim="$2" 'BEGIN { print (v <= lim) ? "ok" : "MISSED" }'; }
row() { printf '%-38s %12s  %-28s %s\n' "$@"; }

main() {
  install_tools
  build_cli

  WORK=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/zandrop-bench.XXXXXX")")
  trap 'rm -rf "$WORK"' EXIT
  # Anything written to the current folder by mistake lands here, not in the repo.
  cd "$WORK"
  c++ -std=c++20 -O2 -o "$WORK/make_archive" "$BENCH_DIR/make_archive.cpp"
  log "binary: $CLI"
  log "work folder: $WORK"

  make_small
  local list_ms list_json_ms rss_small rss_pack cpu_small cpu_tar
  if ((!SKIP_READ)); then
    log "timing small extract vs tar ($ROUNDS_SMALL rounds)"
    alternate "$ROUNDS_SMALL" \
      zsmall "$(quote "$CLI" extract "$WORK/small.hqr" -o "$WORK/out")" \
      tar "$(quote tar -xf "$WORK/small.tar" -C "$WORK/out")"
    log "timing list ($LIST_RUNS runs each)"
    list_ms=$(list_median_ms "$CLI" list "$WORK/small.hqr")
    list_json_ms=$(list_median_ms "$CLI" list --json "$WORK/small.hqr")
    rss_small=$(peak_rss_mib "$CLI" extract "$WORK/small.hqr" -o "$WORK/out")
    cpu_small=$(cpu_use "$CLI" extract "$WORK/small.hqr" -o "$WORK/out")
    cpu_tar=$(cpu_use tar -xf "$WORK/small.tar" -C "$WORK/out")
  fi
  log "timing pack --manifest vs tar -cf of the same files ($ROUNDS_SMALL rounds)"
  alternate "$ROUNDS_SMALL" \
    zpack "$(quote "$CLI" pack "$WORK/out/packed.hqr" --manifest "$WORK/files/small.hqr.json")" \
    tarc "$(quote tar -cf "$WORK/out/files.tar" -C "$WORK/files" .)"
  rss_pack=$(peak_rss_mib "$CLI" pack "$WORK/out/packed.hqr" --manifest "$WORK/files/small.hqr.json")
  rm -rf "$WORK/files"
  # The window's list load and Extract all, offscreen, next to the table walk
  # alone and to zandrop-cli.
  local window_report="(window_bench not built)"
  if ((!SKIP_READ)) && [[ -x $WINDOW_BENCH ]]; then
    log "timing the window's list load and Extract all"
    window_report=$(QT_QPA_PLATFORM=offscreen "$WINDOW_BENCH" "$WORK/small.hqr" 5 "$CLI" 2>/dev/null)
  fi

  local big=1 rss_big= rss_replace=
  if [[ $SKIP_BIG == 1 ]]; then
    big=0; log "skipping the big test: BENCH_SKIP_BIG=1"
  elif (($(free_kib "$WORK") < BIG_NEED_KIB)); then
    big=0; log "SKIPPING the big test: less than 4 GiB free in $WORK (set TMPDIR elsewhere)"
  fi
  if ((big)); then
    rm -f "$WORK/small.hqr" "$WORK/small.tar"
    make_big
    # --reflink=never: a copy-on-write clone would skip the byte copy we compare with.
    if ((!SKIP_READ)); then
      log "timing big extract vs cp ($ROUNDS_BIG rounds)"
      alternate "$ROUNDS_BIG" \
        zbig "$(quote "$CLI" extract "$WORK/big.hqr" -o "$WORK/out")" \
        cp "$(quote cp --reflink=never "$WORK/big.hqr" "$WORK/out/")"
      rss_big=$(peak_rss_mib "$CLI" extract "$WORK/big.hqr" -o "$WORK/out")
    fi
    # Each round writes the archive anew with row 1 replaced: the same bytes
    # every time after the first.
    make_replacement
    # The same safe replace with standard tools: a copy to a new name renamed
    # over an existing copy of the archive, cached and written out as the
    # archive that replace frees is. Making that copy is not timed.
    log "timing replace of one big entry vs cp + mv ($ROUNDS_BIG rounds)"
    alternate "$ROUNDS_BIG" \
      zreplace "$(quote "$CLI" replace "$WORK/big.hqr" --row 1 "$WORK/replacement.bin")" \
      cpmv "$(quote cp --reflink=never "$WORK/big.hqr" "$WORK/new.hqr") &&
            $(quote mv "$WORK/new.hqr" "$WORK/old.hqr")" \
      "$(quote rm -f "$WORK/old.hqr") && $(quote cp --reflink=never "$WORK/big.hqr" "$WORK/old.hqr")"
    rm -f "$WORK/old.hqr"
    rss_replace=$(peak_rss_mib "$CLI" replace "$WORK/big.hqr" --row 1 "$WORK/replacement.bin")
  fi

  local zsmall tar zbig cp r zpack tarc zreplace cpmv
  echo
  row "measure" "median" "goal" "status"
  if ((!SKIP_READ)); then
  zsmall=$(median "$WORK/times.zsmall")
  tar=$(median "$WORK/times.tar")
  row "extract small.hqr (65535 x 1-4 KiB)" "${zsmall} s" "" ""
  row "tar -xf small.tar" "${tar} s" "" ""
  r=$(ratio "$zsmall" "$tar")
  row "  ratio zandrop/tar" "${r} x" "<= 0.7 x" "$(verdict "$r" 0.7)"
  row "  processor use, extract small" "$cpu_small" "" ""
  row "  processor use, tar -xf" "$cpu_tar" "" ""
  fi
  zpack=$(median "$WORK/times.zpack")
  tarc=$(median "$WORK/times.tarc")
  row "pack --manifest (65535 files)" "${zpack} s" "" ""
  row "tar -cf of the same files" "${tarc} s" "" ""
  r=$(ratio "$zpack" "$tarc")
  row "  ratio zandrop/tar" "${r} x" "<= 1.0 x" "$(verdict "$r" 1.0)"
  row "peak RSS pack --manifest" "${rss_pack} MiB" "< 32 MiB" "$(verdict "$rss_pack" 31.99)"
  if ((big)); then
    zreplace=$(median "$WORK/times.zreplace")
    cpmv=$(median "$WORK/times.cpmv")
    row "replace 1 entry of big.hqr" "${zreplace} s" "" ""
    row "cp big.hqr + mv over a copy" "${cpmv} s" "" ""
    r=$(ratio "$zreplace" "$cpmv")
    row "  ratio zandrop/(cp + mv)" "${r} x" "<= 1.2 x" "$(verdict "$r" 1.2)"
    row "  fastest rounds zandrop / (cp + mv)" "$(fastest "$WORK/times.zreplace") / $(fastest "$WORK/times.cpmv") s" "" ""
    # The copies' rounds vary several-fold with the disk traffic before them,
    # which can carry the median ratio alone; the fastest rounds must meet it too.
    r=$(ratio "$(fastest "$WORK/times.zreplace")" "$(fastest "$WORK/times.cpmv")")
    row "  ratio of the fastest rounds" "${r} x" "<= 1.2 x" "$(verdict "$r" 1.2)"
    row "peak RSS replace big" "${rss_replace} MiB" "< 32 MiB" "$(verdict "$rss_replace" 31.99)"
  fi
  if ((big && !SKIP_READ)); then
    zbig=$(median "$WORK/times.zbig")
    cp=$(median "$WORK/times.cp")
    row "extract big.hqr (4 x 256 MiB)" "${zbig} s" "" ""
    row "cp big.hqr" "${cp} s" "" ""
    r=$(ratio "$zbig" "$cp")
    row "  ratio zandrop/cp" "${r} x" "<= 1.2 x" "$(verdict "$r" 1.2)"
    # Writing 1 GiB makes the disk's write-back dominate some rounds; the
    # fastest round of each shows the copy itself.
    row "  fastest rounds zandrop / cp" "$(fastest "$WORK/times.zbig") / $(fastest "$WORK/times.cp") s" "" ""
  fi
  if ((!SKIP_READ)); then
    row "list small.hqr" "${list_ms} ms" "well under 100 ms" "$(verdict "$list_ms" 100)"
    row "list --json small.hqr (reference)" "${list_json_ms} ms" "" ""
    row "peak RSS extract small" "${rss_small} MiB" "< 32 MiB" "$(verdict "$rss_small" 31.99)"
    if ((big)); then
      row "peak RSS extract big" "${rss_big} MiB" "< 32 MiB" "$(verdict "$rss_big" 31.99)"
    fi
  fi
  ((big)) || row "big.hqr (extract, replace)" "skipped" "" ""
  echo
  echo "window, small.hqr (offscreen):"
  echo "$window_report"
  local wait_cpu=$(dirname "$WINDOW_BENCH")/wait_cpu
  if [[ -x $wait_cpu ]]; then
    echo
    # Run 1 file hands its file to the desktop, which needs an X server.
    if command -v xvfb-run >/dev/null; then
      echo "window, processor use while waiting (virtual X server):"
      QT_QPA_PLATFORM=xcb xvfb-run -a "$wait_cpu" 2>/dev/null
    else
      echo "window, processor use while waiting (offscreen):"
      QT_QPA_PLATFORM=offscreen "$wait_cpu" 2>/dev/null
    fi
  fi
  echo "(rounds: small $ROUNDS_SMALL, big $ROUNDS_BIG, list $LIST_RUNS; warm page cache)"
  # The Win32 window under Wine, on request: it builds for Windows.
  if [[ ${BENCH_WINDOWS:-0} == 1 ]]; then
    echo
    local window=${ZANDROP_WINDOW:-$(dirname "$CLI")/zandrop}
    [[ -x $window ]] || window=
    ZANDROP_WINDOW=$window "$BENCH_DIR/windows_window.sh"
  fi
}

main "$@"
