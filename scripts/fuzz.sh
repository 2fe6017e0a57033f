#!/usr/bin/env bash
# Builds the fuzz configuration into build-fuzz/ (installing clang and the
# libFuzzer runtime only when missing) and runs each fuzzer for FUZZ_SECONDS
# (default 60) over a copy of its corpus and regressions, so that the
# committed inputs stay as they are:
#   archive_fuzzer        fuzz/corpus, fuzz/regressions
#   packed_stream_fuzzer  fuzz/packed_corpus, fuzz/packed_regressions
# FUZZ_TARGETS (default both) names the fuzzers to run. Exits non-zero when
# any fuzzer has a finding, after running the others, and leaves the input
# that caused it in build-fuzz/findings/, named after the fuzzer. Arguments
# are passed on to every fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS=${FUZZ_SECONDS:-60}
FUZZ_TARGETS=${FUZZ_TARGETS:-archive_fuzzer packed_stream_fuzzer}
BUILD_DIR=build-fuzz

packages=(clang libclang-rt-14-dev cmake ninja-build nlohmann-json3-dev libcli11-dev libxxhash-dev)

scripts/install_packages.sh "${packages[@]}"

read -r -a targets <<<"$FUZZ_TARGETS"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DZANDROP_FUZZ=ON \
  -DZANDROP_BUILD_TESTS=OFF -DZANDROP_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" --target "${targets[@]}"

# The fuzzers add and shrink inputs in their corpus folders, and keep their
# own scratch files under TMPDIR: all of it lives in a folder removed at the end.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$BUILD_DIR/findings"
mkdir -p "$findings"
findings=$(realpath "$findings")
repo=$PWD
# The logs outlive the scratch folder: a job's fault report is only there.
rm -rf "$BUILD_DIR/logs" && mkdir -p "$BUILD_DIR/logs"

# Runs one fuzzer: its name, its corpus folder, its regressions folder, then
# its options in fuzzer_options. Adds its figures to summaries, and a failure
# to failures; not a return status, so that set -e still holds in here.
run_fuzzer() {
  local name=$1 corpus=$2 regressions=$3
  local dir="$work/$name"
  mkdir -p "$dir/corpus" "$dir/tmp"
  cp "$corpus"/* "$dir/corpus/"
  if compgen -G "$regressions/*" >/dev/null; then cp "$regressions"/* "$dir/corpus/"; fi

  # With -jobs=N the fuzzer runs N jobs over the shared corpus, each logging
  # to fuzz-K.log in the working folder: the figures below add them up.
  local status
  set +e
  (cd "$dir" && TMPDIR="$dir/tmp" UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    "$repo/$BUILD_DIR/bin/$name" -max_total_time="$FUZZ_SECONDS" -max_len=4096 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" "${fuzzer_options[@]}" corpus) \
    2>&1 | tee "$dir/fuzz.log"
  status=${PIPESTATUS[0]}
  set -e

  local logs=("$dir/fuzz.log")
  if compgen -G "$dir/fuzz-*.log" >/dev/null; then logs=("$dir"/fuzz-*.log); fi
  local executions speed coverage
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "${logs[@]}" | awk '{n += $1} END {print n + 0}')
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "${logs[@]}" | awk '{n += $1} END {print n + 0}')
  coverage=$(cat "${logs[@]}" | grep -o 'cov: [0-9]* ft: [0-9]* corp: [^ ]*' | tail -n 1 || true)
  mkdir -p "$BUILD_DIR/logs/$name" && cp "${logs[@]}" "$BUILD_DIR/logs/$name/"
  summaries+=("fuzz.sh: $name: $executions executions, $speed exec/s over ${#logs[@]} log(s), ${coverage:-no coverage reported}")
  if ((status != 0)); then
    failed=1
    failures+=("fuzz.sh: $name failed (exit status $status); the input that caused a fault is in $findings/$name-*, the report in $BUILD_DIR/logs/$name/")
  fi
}

summaries=()
failures=()
failed=0
for name in "${targets[@]}"; do
  case $name in
    archive_fuzzer)
      fuzzer_options=(-dict="$repo/fuzz/archive.dict" "$@")
      run_fuzzer "$name" fuzz/corpus fuzz/regressions ;;
    packed_stream_fuzzer)
      fuzzer_options=("$@")
      run_fuzzer "$name" fuzz/packed_corpus fuzz/packed_regressions ;;
    *) echo "fuzz.sh: no fuzzer named $name" >&2; exit 2 ;;
  esac
done

# The figures last, one line per fuzzer, so that they are easy to pick out of the log.
printf '%s\n' "${summaries[@]}"
if ((${#failures[@]})); then printf '%s\n' "${failures[@]}" >&2; fi
exit "$failed"
