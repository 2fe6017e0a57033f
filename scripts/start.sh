#!/usr/bin/env bash
# Installs what building and running the two programs needs (only the Debian
# packages missing), builds zandrop and zandrop-cli into build-app/ without
# the tests and benchmarks, and starts Zandrop. Quick when everything is
# already in place. scripts/test.sh installs and builds the rest, in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install_packages.sh "${app_packages[@]}"

cmake -S . -B build-app -G Ninja -DZANDROP_BUILD_TESTS=OFF -DZANDROP_BUILD_BENCH=OFF >/dev/null
cmake --build build-app --target zandrop zandrop-cli
exec build-app/bin/zandrop
