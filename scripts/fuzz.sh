#!/usr/bin/env bash
# Builds the fuzz configuration into build-fuzz/ (installing clang and the
# libFuzzer runtime only when missing) and runs archive_fuzzer for
# FUZZ_SECONDS (default 60) over a copy of fuzz/corpus and fuzz/regressions,
# so that the committed inputs stay as they are. Exits non-zero on a finding
# and leaves the input that caused it in build-fuzz/findings/. Arguments are
# passed on to the fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS=${FUZZ_SECONDS:-60}
BUILD_DIR=build-fuzz

packages=(clang libclang-rt-14-dev cmake ninja-build nlohmann-json3-dev libcli11-dev libxxhash-dev)

scripts/install_packages.sh "${packages[@]}"

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DZANDROP_FUZZ=ON \
  -DZANDROP_BUILD_TESTS=OFF -DZANDROP_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" --target archive_fuzzer

# The fuzzer adds and shrinks inputs in its corpus folder, and keeps its own
# scratch files under TMPDIR: both live in a folder removed at the end.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/tmp"
cp fuzz/corpus/* "$work/corpus/"
if compgen -G 'fuzz/regressions/*' >/dev/null; then cp fuzz/regressions/* "$work/corpus/"; fi
findings="$BUILD_DIR/findings"
mkdir -p "$findings"

# With -jobs=N the fuzzer runs N jobs over the shared corpus, each logging
# to fuzz-K.log in the working folder: the figures below add them up.
findings=$(realpath "$findings")
repo=$PWD
set +e
(cd "$work" && TMPDIR="$work/tmp" UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
  "$repo/$BUILD_DIR/bin/archive_fuzzer" -max_total_time="$FUZZ_SECONDS" -max_len=4096 \
  -timeout=10 -dict="$repo/fuzz/archive.dict" -print_final_stats=1 \
  -artifact_prefix="$findings/" "$@" corpus) 2>&1 | tee "$work/fuzz.log"
status=${PIPESTATUS[0]}
set -e

logs=("$work/fuzz.log")
if compgen -G "$work/fuzz-*.log" >/dev/null; then logs=("$work"/fuzz-*.log); fi
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "${logs[@]}" | awk '{n += $1} END {print n + 0}')
speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "${logs[@]}" | awk '{n += $1} END {print n + 0}')
coverage=$(cat "${logs[@]}" | grep -o 'cov: [0-9]* ft: [0-9]* corp: [^ ]*' | tail -n 1 || true)
# The logs outlive the scratch folder: a job's fault report is only there.
rm -rf "$BUILD_DIR/logs" && mkdir -p "$BUILD_DIR/logs" && cp "${logs[@]}" "$BUILD_DIR/logs/"
echo "fuzz.sh: $executions executions, $speed exec/s over ${#logs[@]} log(s), ${coverage:-no coverage reported}"
if ((status != 0)); then
  echo "fuzz.sh: the fuzzer failed (exit status $status); the input that caused a fault is in $findings/, the report in $BUILD_DIR/logs/" >&2
  exit "$status"
fi
