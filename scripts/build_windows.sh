#!/usr/bin/env bash
# Builds zandrop-cli.exe for 64-bit Windows (Release) into
# build-windows-release/ and prints its path. The program carries its runtime
# libraries and needs nothing installed on the Windows machine. Installs the
# MinGW-w64 cross compiler and the header-only libraries with apt-get if they
# are missing; the build's own output goes to standard error, so that
#   exe=$(scripts/build_windows.sh)
# gets the path alone.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_packages.sh cmake ninja-build g++-mingw-w64-x86-64 mingw-w64 \
  nlohmann-json3-dev libcli11-dev >&2

cmake -S . -B build-windows-release -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DZANDROP_BUILD_TESTS=OFF >&2
cmake --build build-windows-release --target zandrop-cli >&2
realpath build-windows-release/bin/zandrop-cli.exe
