#!/usr/bin/env bash
# Installs the Debian packages Zandrop needs (only those missing) and builds
# it into build/. Quick when everything is already in place. The MinGW-w64
# cross compiler, GoogleTest's sources and Wine are for the Windows build of
# zandrop-cli and its tests (scripts/test.sh, scripts/build_windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build pkg-config qt6-base-dev libsdl2-dev libgtest-dev
          nlohmann-json3-dev libcli11-dev python3
          xdg-utils xvfb xauth xdotool x11-utils file dpkg-dev desktop-file-utils appstream
          shared-mime-info fonts-urw-base35
          g++-mingw-w64-x86-64 mingw-w64 googletest wine wine64)

scripts/install_packages.sh "${packages[@]}"

cmake -S . -B build -G Ninja -DZANDROP_WERROR=ON -DZANDROP_BUILD_TESTS=ON >/dev/null
cmake --build build
