#!/usr/bin/env bash
# Builds the Windows programs, zandrop.exe (the window) and zandrop-cli.exe,
# for 64-bit Windows (Release) into build-windows-release/, packages them
# into dist/ (scripts/package_windows.sh):
#   dist/zandrop-VERSION-windows-x64.zip  to use without installing
#   dist/zandrop-VERSION-setup.exe        the installer
# and prints the path of zandrop-cli.exe. The programs carry their runtime
# libraries and need nothing installed on the Windows machine. Installs the
# MinGW-w64 cross compiler, the header-only libraries, NSIS and zip with
# apt-get if they are missing; everything else goes to standard error, so
# that
#   exe=$(scripts/build_windows.sh)
# gets the path alone.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_packages.sh cmake ninja-build g++-mingw-w64-x86-64 mingw-w64 \
  nlohmann-json3-dev libcli11-dev libxxhash-dev nsis zip >&2

cmake -S . -B build-windows-release -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DZANDROP_BUILD_TESTS=OFF >&2
scripts/package_windows.sh build-windows-release dist >&2
realpath build-windows-release/bin/zandrop-cli.exe
