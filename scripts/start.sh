#!/usr/bin/env bash
# Sets everything up, builds, and starts Zandrop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [[ -x build/bin/zandrop ]]; then
  exec build/bin/zandrop
fi
exec build/bin/zandrop-cli --help
