#!/usr/bin/env bash
# Installs every Debian package Zandrop's build, tests and Windows build need
# (only those missing) and builds all of it, tests and benchmarks too, into
# build/. Quick when everything is already in place.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install_packages.sh "${app_packages[@]}" "${test_packages[@]}"

cmake -S . -B build -G Ninja -DZANDROP_WERROR=ON -DZANDROP_BUILD_TESTS=ON >/dev/null
cmake --build build
