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
ONLY_LAYOUT=${BENCH_ONLY_LAYOUT:-0}
# The version before hidden entries were listed and kept: the baseline of list.
BEFORE=${BENCH_BEFORE:-368f474}
LIST_ROUNDS=${BENCH_LIST_ROUNDS:-6}
LIST_ROUND_RUNS=5
SMALL_COUNT=65535             # every slot but the last, which holds the stop slot
BIG_COUNT=4
BIG_ENTRY=$((256 * 1024 * 1024))  # 4 of them: a 1 GiB archive
# lead.hqr: the same 1 GiB behind a small first entry, replaced by files of
# other sizes so that every byte after it moves, by a count that is no
# multiple of a page.
LEAD_ENTRY=4096
LEAD_REPLACEMENTS=(5000 7000)
# The archive, the two replacements, the copy that cp + mv replace and the
# new copy.
BIG_NEED_KIB=$((4 * 1024 * 1024))

log() { printf '== %s\n' "$*" >&2; }
die() { printf 'run.sh: %s\n' "$*" >&2; exit 1; }

# --- tools -------------------------------------------------------------------

install_tools() {
  "$REPO_DIR/scripts/install_packages.sh" hyperfine time jq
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

# Sets CLI_BEFORE to the zandrop-cli of commit $BEFORE: $ZANDROP_CLI_BEFORE if
# given, else built in Release from that commit's files. git archive only
# reads the repository, so a run leaves its branches and worktrees alone; the
# files and the build stay in the build folder for the next run.
build_before() {
  if [[ -n ${ZANDROP_CLI_BEFORE:-} ]]; then
    [[ -x $ZANDROP_CLI_BEFORE ]] \
      || die "ZANDROP_CLI_BEFORE=$ZANDROP_CLI_BEFORE is not an executable"
    CLI_BEFORE=$(realpath "$ZANDROP_CLI_BEFORE")
    return
  fi
  local commit src=$BUILD_DIR/before/src build=$BUILD_DIR/before/build
  commit=$(git -C "$REPO_DIR" rev-parse --verify --quiet "$BEFORE^{commit}") \
    || die "BENCH_BEFORE=$BEFORE is not a commit of $REPO_DIR"
  if [[ $(cat "$src/.commit" 2>/dev/null) != "$commit" ]]; then
    rm -rf "$src" "$build"
    mkdir -p "$src"
    git -C "$REPO_DIR" archive "$commit" | tar -x -C "$src"
    echo "$commit" >"$src/.commit"
  fi
  log "building zandrop-cli of $BEFORE (Release) in $build"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZANDROP_BUILD_TESTS=OFF -DZANDROP_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" --target zandrop-cli >/dev/null
  CLI_BEFORE=$(realpath "$build/bin/zandrop-cli")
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

# An archive where every entry is followed by a hidden one, checked through
# extract, which writes the hidden entries too: a fixture whose hidden entries
# went unnoticed would time a plain archive.
make_hidden() {
  log "generating hidden.hqr ($SMALL_COUNT entries of 1-4 KiB, each followed by a hidden one)"
  mkdir "$WORK/expected" "$WORK/check"
  "$WORK/make_archive" --hidden "$WORK/hidden.hqr" "$SMALL_COUNT" 1024 4096 3 "$WORK/expected"
  "$CLI" extract "$WORK/hidden.hqr" -o "$WORK/check" >/dev/null
  diff -r "$WORK/expected" "$WORK/check" >/dev/null \
    || die "zandrop-cli extract hidden.hqr differs from the expected files"
  rm -rf "$WORK/expected" "$WORK/check"
}

# Two files that replace takes in turn for one row, $WORK/NAME.0.bin and
# NAME.1.bin: a file that holds the row's bytes already changes nothing, so
# each round puts in place the file that is not there.
# Usage: make_replacements NAME SIZE0 SIZE1
make_replacements() {
  head -c "$2" /dev/urandom >"$WORK/$1.0.bin"
  head -c "$3" /dev/urandom >"$WORK/$1.1.bin"
}

# Sets REPLY to the next of the files NAME, in turn.
REPLACE_TURN=0
next_replacement() {
  REPLY=$WORK/$1.$((REPLACE_TURN % 2)).bin
  REPLACE_TURN=$((REPLACE_TURN + 1))
}

# Replaces row ROW of ARCHIVE by the next of the files NAME, its path left in
# REPLY. Usage: replace_in_turn NAME ARCHIVE ROW
replace_in_turn() {
  next_replacement "$1"
  "$CLI" replace "$2" --row "$3" "$REPLY"
}

# Two 256 MiB files for row 1 of big.hqr, each checked in place after a
# replace: the row holds its bytes and the archive keeps its size.
check_big_replace() {
  local data=$((4 * (BIG_COUNT + 1) + (10 + BIG_ENTRY) + 10))
  make_replacements big "$BIG_ENTRY" "$BIG_ENTRY"
  for _ in 0 1; do
    replace_in_turn big "$WORK/big.hqr" 1
    cmp -s -i "$data:0" -n "$BIG_ENTRY" "$WORK/big.hqr" "$REPLY" \
      || die "zandrop-cli replace big.hqr: row 1 does not hold the new bytes"
    (($(stat -c %s "$WORK/big.hqr") == 4 * (BIG_COUNT + 1) + BIG_COUNT * (10 + BIG_ENTRY))) \
      || die "zandrop-cli replace big.hqr: the archive changed its size"
  done
}

# lead.hqr: a LEAD_ENTRY-byte entry, then 4 x 256 MiB. Each replacement of row
# 0 is checked: the row holds the new bytes, row 1 starts right after them,
# and every byte after row 0 is the original's, moved.
make_lead() {
  log "generating lead.hqr (a $LEAD_ENTRY-byte entry, then $BIG_COUNT of $((BIG_ENTRY >> 20)) MiB)"
  local count=$((BIG_COUNT + 1)) size data
  "$WORK/make_archive" --first-size "$LEAD_ENTRY" "$WORK/lead.hqr" "$count" \
    "$BIG_ENTRY" "$BIG_ENTRY" 4
  data=$((4 * (count + 1) + 10))
  make_replacements lead "${LEAD_REPLACEMENTS[@]}"
  cp --reflink=never "$WORK/lead.hqr" "$WORK/lead.orig"
  for _ in 0 1; do
    replace_in_turn lead "$WORK/lead.hqr" 0
    size=$(stat -c %s "$REPLY")
    cmp -s -i "$data:0" -n "$size" "$WORK/lead.hqr" "$REPLY" \
      || die "zandrop-cli replace lead.hqr: row 0 does not hold the new bytes"
    [[ $("$CLI" list --json "$WORK/lead.hqr" | jq '.[1].offset') == $((data + size)) ]] \
      || die "zandrop-cli replace lead.hqr: row 1 does not start after the new row 0"
    cmp -s -i "$((data + LEAD_ENTRY)):$((data + size))" "$WORK/lead.orig" "$WORK/lead.hqr" \
      || die "zandrop-cli replace lead.hqr: the entries after row 0 did not move intact"
  done
  rm -f "$WORK/lead.orig"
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

# Times replace of row ROW of ARCHIVE, by the files NAME in turn, against the
# same safe replace with standard tools: a copy to a new name renamed over an
# existing copy of the archive, cached and written out as the archive that
# replace frees is. Making that copy is not timed. Times go to times.replace_NAME
# and times.cpmv_NAME. Usage: time_replace NAME ARCHIVE ROW
time_replace() {
  local name=$1 archive=$2 row=$3
  alternate "$ROUNDS_BIG" \
    "replace_$name" "$(quote replace_in_turn "$name" "$archive" "$row")" \
    "cpmv_$name" "$(quote cp --reflink=never "$archive" "$WORK/new.hqr") &&
            $(quote mv "$WORK/new.hqr" "$WORK/old.hqr")" \
    "$(quote rm -f "$WORK/old.hqr") && $(quote cp --reflink=never "$archive" "$WORK/old.hqr")"
  rm -f "$WORK/old.hqr"
}

# Peak RSS of replace of row ROW of ARCHIVE by the next of the files NAME.
# Usage: replace_rss_mib NAME ARCHIVE ROW
replace_rss_mib() {
  next_replacement "$1"
  peak_rss_mib "$CLI" replace "$2" --row "$3" "$REPLY"
}

# Times list --json of ARCHIVE by zandrop-cli and by the version before, with
# hyperfine, LIST_ROUNDS rounds of LIST_ROUND_RUNS runs of each, the one that
# goes first changing every round so that machine noise hits both. Appends
# every run's time in milliseconds to times.LABEL and times.LABEL_before.
time_list_pair() {
  local label=$1 archive=$2 round now before
  printf -v now '%q ' "$CLI" list --json "$archive"
  printf -v before '%q ' "$CLI_BEFORE" list --json "$archive"
  local -a order
  for ((round = 0; round < LIST_ROUNDS; round++)); do
    order=(-n now "$now" -n before "$before")
    ((round % 2 == 0)) || order=(-n before "$before" -n now "$now")
    hyperfine -N --warmup 2 --runs "$LIST_ROUND_RUNS" --export-json "$WORK/list.json" \
      "${order[@]}" >/dev/null 2>"$WORK/stderr" \
      || { cat "$WORK/stderr" >&2; die "failed: list --json $archive"; }
    jq -r '.results[] | select(.command == "now") | .times[] * 1000' "$WORK/list.json" \
      >>"$WORK/times.$label"
    jq -r '.results[] | select(.command == "before") | .times[] * 1000' "$WORK/list.json" \
      >>"$WORK/times.${label}_before"
  done
}

# The rows that list --json of ARCHIVE prints with the binary BIN.
rows_listed() { "$1" list --json "$2" | jq length; }

# Median of hyperfine runs in milliseconds; list is too fast for one-shot timing.
list_median_ms() {
  local cmd
  printf -v cmd '%q ' "$@"
  hyperfine -N --warmup 3 --runs "$LIST_RUNS" --export-csv "$WORK/list.csv" "$cmd" \
    >/dev/null 2>"$WORK/stderr" || { cat "$WORK/stderr" >&2; die "failed: $cmd"; }
  awk -F, 'NR == 2 { printf "%.2f\n", $4 * 1000 }' "$WORK/list.csv"
}

# Peak resident set size in MiB of one run into a fresh empty $WORK/out.
# Standard output goes to /dev/null: list --json's rows are part of the run.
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

# A replace against cp + mv, as timed by time_replace: medians, their ratio
# and that of the fastest rounds, against GOAL.
# Usage: report_replace LABEL TEXT GOAL
report_replace() {
  local label=$1 text=$2 goal=$3 zr cm r
  zr=$(median "$WORK/times.replace_$label")
  cm=$(median "$WORK/times.cpmv_$label")
  row "$text" "${zr} s" "" ""
  row "  cp + mv over a copy" "${cm} s" "" ""
  r=$(ratio "$zr" "$cm")
  row "  ratio zandrop/(cp + mv)" "${r} x" "<= $goal x" "$(verdict "$r" "$goal")"
  row "  fastest rounds zandrop / (cp + mv)" \
    "$(fastest "$WORK/times.replace_$label") / $(fastest "$WORK/times.cpmv_$label") s" "" ""
  # The copies' rounds vary several-fold with the disk traffic before them,
  # which can carry the median ratio alone; the fastest rounds must meet it too.
  r=$(ratio "$(fastest "$WORK/times.replace_$label")" "$(fastest "$WORK/times.cpmv_$label")")
  row "  ratio of the fastest rounds" "${r} x" "<= $goal x" "$(verdict "$r" "$goal")"
}

# list --json by zandrop-cli and the version before, as timed by
# time_list_pair. Usage: report_list LABEL ARCHIVE_NAME ROWS ROWS_BEFORE
report_list() {
  local label=$1 name=$2 rows=$3 rows_before=$4 now before r
  now=$(median "$WORK/times.$label")
  before=$(median "$WORK/times.${label}_before")
  row "list --json $name ($rows rows)" "${now} ms" "" ""
  row "  version before ($rows_before rows)" "${before} ms" "" ""
  r=$(ratio "$now" "$before")
  row "  ratio now/before" "${r} x" "<= 1.1 x" "$(verdict "$r" 1.1)"
}

main() {
  install_tools
  build_cli
  # The extract measures, the plain list and the waiting window: everything
  # but the measures of the layout work (list --json against the version
  # before, pack, replace, their memory and the window's list).
  local others=$((!ONLY_LAYOUT))
  ((SKIP_READ)) || build_before

  WORK=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/zandrop-bench.XXXXXX")")
  trap 'rm -rf "$WORK"' EXIT
  # Anything written to the current folder by mistake lands here, not in the repo.
  cd "$WORK"
  c++ -std=c++20 -O2 -o "$WORK/make_archive" "$BENCH_DIR/make_archive.cpp"
  log "binary: $CLI"
  ((SKIP_READ)) || log "version before ($BEFORE): $CLI_BEFORE"
  log "work folder: $WORK"

  make_small
  local list_ms list_json_ms rss_small rss_pack cpu_small cpu_tar
  if ((!SKIP_READ && others)); then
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

  # list --json against the version before, on the plain archive and on one
  # with a hidden entry after every entry. Where the version before lists
  # the table's rows, the rows listed now must start with the same ones.
  local rows_small rows_small_before rows_hidden rows_hidden_before rss_list_small rss_list_hidden
  if ((!SKIP_READ)); then
    make_hidden
    local archive
    for archive in small hidden; do
      "$CLI" list --json "$WORK/$archive.hqr" >"$WORK/now.json"
      "$CLI_BEFORE" list --json "$WORK/$archive.hqr" >"$WORK/before.json"
      # The fields the version before prints, of the rows it prints.
      cmp -s <(jq --argjson n "$(jq length "$WORK/before.json")" \
        '.[:$n] | map({id, slot, offset, stored_size, original_size, type})' "$WORK/now.json") \
        <(jq 'map({id, slot, offset, stored_size, original_size, type})' "$WORK/before.json") \
        || die "list --json $archive.hqr: the table's rows differ from the version before's"
    done
    rm -f "$WORK/now.json" "$WORK/before.json"
    rows_small=$(rows_listed "$CLI" "$WORK/small.hqr")
    rows_small_before=$(rows_listed "$CLI_BEFORE" "$WORK/small.hqr")
    rows_hidden=$(rows_listed "$CLI" "$WORK/hidden.hqr")
    rows_hidden_before=$(rows_listed "$CLI_BEFORE" "$WORK/hidden.hqr")
    log "timing list --json vs the version before ($LIST_ROUNDS rounds of $LIST_ROUND_RUNS runs)"
    time_list_pair list_small "$WORK/small.hqr"
    time_list_pair list_hidden "$WORK/hidden.hqr"
    rss_list_small=$(peak_rss_mib "$CLI" list --json "$WORK/small.hqr")
    rss_list_hidden=$(peak_rss_mib "$CLI" list --json "$WORK/hidden.hqr")
  fi

  # The window's list load of both archives, offscreen, next to reading their
  # rows alone, and its Extract all next to zandrop-cli.
  local window_small="(window_bench not built)" window_hidden="(window_bench not built)"
  if ((!SKIP_READ)) && [[ -x $WINDOW_BENCH ]]; then
    log "timing the window's list load$( ((others)) && echo " and Extract all")"
    local extract_cli=()
    ((others)) && extract_cli=("$CLI")
    window_small=$(QT_QPA_PLATFORM=offscreen "$WINDOW_BENCH" "$WORK/small.hqr" 5 \
      "${extract_cli[@]}" 2>/dev/null)
    window_hidden=$(QT_QPA_PLATFORM=offscreen "$WINDOW_BENCH" "$WORK/hidden.hqr" 5 2>/dev/null)
  fi

  local big=1 rss_big="" rss_replace_big="" rss_replace_lead=""
  if [[ $SKIP_BIG == 1 ]]; then
    big=0; log "skipping the big test: BENCH_SKIP_BIG=1"
  elif (($(free_kib "$WORK") < BIG_NEED_KIB)); then
    big=0; log "SKIPPING the big test: less than 4 GiB free in $WORK (set TMPDIR elsewhere)"
  fi
  if ((big)); then
    rm -f "$WORK/small.hqr" "$WORK/small.tar" "$WORK/hidden.hqr"
    make_big
    # --reflink=never: a copy-on-write clone would skip the byte copy we compare with.
    if ((!SKIP_READ && others)); then
      log "timing big extract vs cp ($ROUNDS_BIG rounds)"
      alternate "$ROUNDS_BIG" \
        zbig "$(quote "$CLI" extract "$WORK/big.hqr" -o "$WORK/out")" \
        cp "$(quote cp --reflink=never "$WORK/big.hqr" "$WORK/out/")"
      rss_big=$(peak_rss_mib "$CLI" extract "$WORK/big.hqr" -o "$WORK/out")
    fi
    check_big_replace
    log "timing replace of one big entry vs cp + mv ($ROUNDS_BIG rounds)"
    time_replace big "$WORK/big.hqr" 1
    rss_replace_big=$(replace_rss_mib big "$WORK/big.hqr" 1)
    rm -f "$WORK/big.hqr" "$WORK"/big.?.bin

    make_lead
    log "timing replace of the small first entry vs cp + mv ($ROUNDS_BIG rounds)"
    time_replace lead "$WORK/lead.hqr" 0
    rss_replace_lead=$(replace_rss_mib lead "$WORK/lead.hqr" 0)
    rm -f "$WORK/lead.hqr" "$WORK"/lead.?.bin
  fi

  local zsmall tar zbig cp r zpack tarc
  echo
  row "measure" "median" "goal" "status"
  if ((!SKIP_READ && others)); then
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
    report_replace big "replace row 1 (256 MiB) of big.hqr" 1.0
    report_replace lead "replace row 0 ($LEAD_ENTRY B) of lead.hqr" 1.0
    row "peak RSS replace big.hqr" "${rss_replace_big} MiB" "< 32 MiB" \
      "$(verdict "$rss_replace_big" 31.99)"
    row "peak RSS replace lead.hqr" "${rss_replace_lead} MiB" "< 32 MiB" \
      "$(verdict "$rss_replace_lead" 31.99)"
  fi
  if ((big && !SKIP_READ && others)); then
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
  if ((!SKIP_READ && others)); then
    row "list small.hqr" "${list_ms} ms" "well under 100 ms" "$(verdict "$list_ms" 100)"
    row "list --json small.hqr (reference)" "${list_json_ms} ms" "" ""
  fi
  if ((!SKIP_READ)); then
    report_list list_small small.hqr "$rows_small" "$rows_small_before"
    report_list list_hidden hidden.hqr "$rows_hidden" "$rows_hidden_before"
    row "peak RSS list --json small.hqr" "${rss_list_small} MiB" "< 32 MiB" \
      "$(verdict "$rss_list_small" 31.99)"
    row "peak RSS list --json hidden.hqr" "${rss_list_hidden} MiB" "< 32 MiB" \
      "$(verdict "$rss_list_hidden" 31.99)"
  fi
  if ((!SKIP_READ && others)); then
    row "peak RSS extract small" "${rss_small} MiB" "< 32 MiB" "$(verdict "$rss_small" 31.99)"
    if ((big)); then
      row "peak RSS extract big" "${rss_big} MiB" "< 32 MiB" "$(verdict "$rss_big" 31.99)"
    fi
  fi
  ((big)) || row "big.hqr, lead.hqr (extract, replace)" "skipped" "" ""
  if ((!SKIP_READ)); then
    echo
    echo "window, small.hqr (offscreen):"
    echo "$window_small"
    echo
    echo "window, hidden.hqr: a hidden entry after each entry (offscreen):"
    echo "$window_hidden"
  fi
  local wait_cpu=$(dirname "$WINDOW_BENCH")/wait_cpu
  if ((others)) && [[ -x $wait_cpu ]]; then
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
  echo "(rounds: small $ROUNDS_SMALL, big $ROUNDS_BIG, list $LIST_RUNS," \
    "list --json vs before $LIST_ROUNDS x $LIST_ROUND_RUNS; warm page cache)"
  # The Win32 window under Wine, on request: it builds for Windows.
  if [[ ${BENCH_WINDOWS:-0} == 1 ]]; then
    echo
    local window=${ZANDROP_WINDOW:-$(dirname "$CLI")/zandrop}
    [[ -x $window ]] || window=
    ZANDROP_WINDOW=$window "$BENCH_DIR/windows_window.sh"
  fi
}

main "$@"
