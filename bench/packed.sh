#!/usr/bin/env bash
# Benchmarks packed entries against gzip on 64 MiB of text made of 256 files:
# pack --compress against gzip -9 of the same bytes, extract --unpack against
# gzip -dc of them packed by gzip -6, each command's peak memory, and the
# archive's size beside gzip -6's. See bench/README.md.
set -euo pipefail
export LC_ALL=C

BENCH_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_DIR=$(dirname "$BENCH_DIR")
ROUNDS=${BENCH_PACKED_ROUNDS:-5}
BUILD_DIR=${BENCH_BUILD_DIR:-$BENCH_DIR/build}
FILES=256
FILE_SIZE=$((256 * 1024))

log() { printf '== %s\n' "$*" >&2; }
die() { printf 'packed.sh: %s\n' "$*" >&2; exit 1; }

"$REPO_DIR/scripts/install_packages.sh" time gzip

if [[ -n ${ZANDROP_CLI:-} ]]; then
  CLI=$(realpath "$ZANDROP_CLI")
else
  log "building zandrop-cli (Release) in $BUILD_DIR"
  cmake -S "$REPO_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZANDROP_BUILD_TESTS=OFF >/dev/null
  cmake --build "$BUILD_DIR" --target zandrop-cli >/dev/null
  CLI=$(realpath "$BUILD_DIR/bin/zandrop-cli")
fi

WORK=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/zandrop-packed.XXXXXX")")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
# shellcheck source=bench/timing.sh
source "$BENCH_DIR/timing.sh"

log "generating $FILES text files of $FILE_SIZE bytes"
c++ -std=c++20 -O2 -o make_text "$BENCH_DIR/make_text.cpp"
mkdir text
./make_text text "$FILES" "$FILE_SIZE" 1
mv text/all.txt all.txt
files=(text/text_*.txt)

# The inputs of the reading side, and the outputs checked once.
"$CLI" pack --compress text.hqr "${files[@]}"
gzip -6 -c all.txt >all6.gz
mkdir check
"$CLI" extract text.hqr -o check --mode ripper --ext .txt --unpack
for i in "${!files[@]}"; do
  cmp -s "${files[$i]}" "check/text.hqr_$((i + 1)).txt" || die "extract --unpack differs at ${files[$i]}"
done
rm -rf check

# Rounds alternate the two sides so that a slow spell of the machine hits both.
log "timing pack --compress vs gzip -9, extract --unpack vs gzip -dc ($ROUNDS rounds)"
pack() { "$CLI" pack --compress "$WORK/out/text.hqr" "${files[@]}"; }
gzip9() { gzip -9 -c "$WORK/all.txt" >"$WORK/out/all9.gz"; }
unpack() { "$CLI" extract "$WORK/text.hqr" -o "$WORK/out" --mode ripper --ext .txt --unpack; }
gunzip6() { gzip -dc "$WORK/all6.gz" >"$WORK/out/all.txt"; }
for ((round = 1; round <= ROUNDS; round++)); do
  time_once pack pack
  time_once gzip9 gzip9
  time_once unpack unpack
  time_once gunzip6 gunzip6
  log "  round $round/$ROUNDS"
done

rss() {
  rm -rf "$WORK/out" && mkdir "$WORK/out"
  /usr/bin/time -f %M -o "$WORK/rss" "$@" >/dev/null
  awk '{ kib = $1 } END { printf "%.1f\n", kib / 1024 }' "$WORK/rss"
}
rss_pack=$(rss "$CLI" pack --compress "$WORK/out/text.hqr" "${files[@]}")
rss_unpack=$(rss "$CLI" extract "$WORK/text.hqr" -o "$WORK/out" --mode ripper --ext .txt --unpack)

verdict() { awk -v v="$1" -v lim="$2" 'BEGIN { print (v <= lim) ? "ok" : "MISSED" }'; }
row() { printf '%-36s %12s  %-12s %s\n' "$@"; }
zpack=$(median "$WORK/times.pack")
zgzip9=$(median "$WORK/times.gzip9")
zunpack=$(median "$WORK/times.unpack")
zgunzip=$(median "$WORK/times.gunzip6")
pack_ratio=$(ratio "$zpack" "$zgzip9")
unpack_ratio=$(ratio "$zunpack" "$zgunzip")
mib() { awk -v b="$1" 'BEGIN { printf "%.1f MiB", b / 1048576 }'; }

echo
echo "packed entries, $FILES text files of $((FILE_SIZE / 1024)) KiB ($(nproc) cores, medians of $ROUNDS rounds):"
row "pack --compress" "${zpack} s" "" ""
row "  gzip -9 of the same bytes" "${zgzip9} s" "" ""
row "  ratio zandrop/gzip -9" "${pack_ratio} x" "<= 1.0 x" "$(verdict "$pack_ratio" 1.0)"
row "extract --unpack" "${zunpack} s" "" ""
row "  gzip -dc of gzip -6's file" "${zgunzip} s" "" ""
row "  ratio zandrop/gzip -dc" "${unpack_ratio} x" "<= 1.0 x" "$(verdict "$unpack_ratio" 1.0)"
row "peak RSS pack --compress" "${rss_pack} MiB" "< 32 MiB" "$(verdict "$rss_pack" 31.99)"
row "peak RSS extract --unpack" "${rss_unpack} MiB" "< 32 MiB" "$(verdict "$rss_unpack" 31.99)"
row "text" "$(mib "$(stat -c %s all.txt)")" "" ""
row "  archive of pack --compress" "$(mib "$(stat -c %s text.hqr)")" "" ""
row "  gzip -6" "$(mib "$(stat -c %s all6.gz)")" "" ""
