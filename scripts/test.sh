#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite twice: once on
# the normal build and once under AddressSanitizer and UndefinedBehaviorSanitizer;
# runs the core's and the command line's tests under ThreadSanitizer; then
# fuzzes the archive reader and the packed-stream codec for a minute each;
# last, cross-builds the core, the window's session and both programs for
# 64-bit Windows, runs their tests under Wine, packages the programs and tests
# their installer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
ctest --test-dir build --output-on-failure -j2

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZANDROP_WERROR=ON -DZANDROP_SANITIZE=ON -DZANDROP_BUILD_TESTS=ON >/dev/null
cmake --build build-sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j2

# The extraction's two threads under ThreadSanitizer, which cannot share a
# build with AddressSanitizer: only the core's and the command line's tests.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZANDROP_WERROR=ON \
  -DZANDROP_TSAN=ON -DZANDROP_BUILD_TESTS=ON -DZANDROP_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan --target core_tests cli_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/core_tests --gtest_brief=1
TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/cli_tests --gtest_brief=1

# The archive reader and the packed-stream codec, each against a minute of
# generated hostile input.
fuzz_log=$(mktemp)
FUZZ_SECONDS=60 scripts/fuzz.sh >"$fuzz_log" 2>&1 || { tail -n 60 "$fuzz_log"; exit 1; }
grep '^fuzz.sh: ' "$fuzz_log"
rm -f "$fuzz_log"

# zandrop.exe, zandrop-cli, the core and the window's session for 64-bit
# Windows, their tests run under Wine in a prefix of their own.
windows_start=$SECONDS
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DZANDROP_WERROR=ON >/dev/null
cmake --build build-windows
source scripts/wine_prefix.sh
trap wine_prefix_stop EXIT
wine_prefix_start
ctest --test-dir build-windows --output-on-failure -j2
# The zip and the installer made from the same build, and the installer
# installed, used and uninstalled in the same prefix.
installer=$(scripts/package_windows.sh build-windows build-windows/dist | tail -n 1)
bash tests/packaging/windows_installer_test.sh "$installer"
wine_prefix_stop
# The window used as a person uses it, in a virtual X server.
xvfb-run -a bash tests/win32/smoke_test.sh build-windows/bin
windows_seconds=$((SECONDS - windows_start))
printf 'Windows build and tests under Wine: %d min %02d s\n' \
  $((windows_seconds / 60)) $((windows_seconds % 60))
