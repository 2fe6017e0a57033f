#!/usr/bin/env bash
# Put back of a folder of edited files into a 1 GiB archive, against cp of
# that archive to a new name, and against the same safe rewrite done with
# standard tools (cp to a new name, then mv over the archive); and its peak
# memory. See bench/README.md.
#
#   bench/put_back.sh        (ZANDROP_CLI=path uses that zandrop-cli)
set -euo pipefail
export LC_ALL=C

BENCH_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_DIR=$(dirname "$BENCH_DIR")
BUILD_DIR=${BENCH_BUILD_DIR:-$BENCH_DIR/build}
ROUNDS=${BENCH_ROUNDS_PUT_BACK:-7}
COUNT=3000                        # entries of 330-380 KB: 1.0 GiB in all
MIN_SIZE=330000
MAX_SIZE=380000
EDITED_EVERY=10                   # every tenth file edited: 300 of them

log() { printf '== %s\n' "$*" >&2; }
die() { printf 'put_back.sh: %s\n' "$*" >&2; exit 1; }

"$REPO_DIR/scripts/install_packages.sh" time
if [[ -n ${ZANDROP_CLI:-} ]]; then
  CLI=$(realpath "$ZANDROP_CLI")
else
  log "building zandrop-cli (Release) in $BUILD_DIR"
  cmake -S "$REPO_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZANDROP_BUILD_TESTS=OFF >/dev/null
  cmake --build "$BUILD_DIR" --target zandrop-cli >/dev/null
  CLI=$BUILD_DIR/bin/zandrop-cli
fi

WORK=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/zandrop-put-back.XXXXXX")")
trap 'rm -rf "$WORK"' EXIT
source "$BENCH_DIR/timing.sh"
MAKE_ARCHIVE=$WORK/make_archive
c++ -std=c++20 -O2 -o "$MAKE_ARCHIVE" "$BENCH_DIR/make_archive.cpp"

log "making a 1 GiB archive of $COUNT entries and extracting it with its manifest"
"$MAKE_ARCHIVE" "$WORK/pristine.hqr" "$COUNT" "$MIN_SIZE" "$MAX_SIZE" 35 >/dev/null
cp --reflink=never "$WORK/pristine.hqr" "$WORK/voices.hqr"
mkdir "$WORK/folder"
"$CLI" extract "$WORK/voices.hqr" -o "$WORK/folder" --manifest >/dev/null

# Every tenth file edited: its middle bytes changed and 1,000 bytes added,
# so that every entry after it moves.
edited=0
for ((n = 1; n <= COUNT; n += EDITED_EVERY)); do
  file=$WORK/folder/voices.hqr_$n.___
  printf 'edited take %d' "$n" | dd of="$file" bs=1 seek=1000 conv=notrunc status=none
  head -c 1000 /dev/zero >>"$file"
  edited=$((edited + 1))
done
manifest=$WORK/folder/voices.hqr.json

# The archive as extracted, before each put back (untimed): every round puts
# the same 300 files back into the same archive.
restore() { cp --reflink=never "$WORK/pristine.hqr" "$WORK/voices.hqr"; sync; }

log "checking one put back"
restore
"$CLI" replace "$WORK/voices.hqr" --manifest "$manifest" >"$WORK/lines" \
  || die "put back failed"
grep -q "^$edited of $COUNT entries put back" "$WORK/lines" \
  || die "put back did not put back $edited entries: $(tail -n 1 "$WORK/lines")"
expected_size=$(($(stat -c %s "$WORK/pristine.hqr") + edited * 1000))
[[ $(stat -c %s "$WORK/voices.hqr") == "$expected_size" ]] || die "put back gave the wrong size"
"$CLI" replace "$WORK/voices.hqr" --manifest "$manifest" --dry-run >"$WORK/lines"
grep -q "^0 of $COUNT entries would be put back" "$WORK/lines" \
  || die "a second put back would change something: $(tail -n 1 "$WORK/lines")"

log "timing $ROUNDS rounds, put back, cp and cp + mv in turn"
for ((round = 0; round < ROUNDS; ++round)); do
  restore
  time_once put_back "$CLI" replace "$WORK/voices.hqr" --manifest "$manifest"
  rm -f "$WORK/copy.hqr"
  sync
  time_once cp cp --reflink=never "$WORK/voices.hqr" "$WORK/copy.hqr"
  # mv frees the archive it replaces, as the rewrite frees the old one.
  restore
  time_once cp_mv sh -c 'cp --reflink=never "$1" "$1.new" && mv "$1.new" "$1"' sh \
    "$WORK/voices.hqr"
done

restore
/usr/bin/time -f %M -o "$WORK/rss" "$CLI" replace "$WORK/voices.hqr" --manifest "$manifest" \
  >/dev/null
rss=$(awk '{ printf "%.1f\n", $1 / 1024 }' "$WORK/rss")

put_back=$(median "$WORK/times.put_back")
copy=$(median "$WORK/times.cp")
copy_move=$(median "$WORK/times.cp_mv")
printf '%-44s %10s %10s %8s %s\n' "measure" "zandrop" "baseline" "ratio" "goal"
printf '%-44s %9ss %9ss %8s %s\n' "put back $edited of $COUNT files, 1 GiB archive" \
  "$put_back" "$copy" "$(ratio "$put_back" "$copy")x" "<= 1.0 x cp"
printf '%-44s %9ss %9ss %8s %s\n' "  the same, against cp + mv" \
  "$put_back" "$copy_move" "$(ratio "$put_back" "$copy_move")x" "(for reference)"
printf '%-44s %10s %10s %8s %s\n' "peak RSS put back" "$rss MiB" "" "" "< 32 MiB"
