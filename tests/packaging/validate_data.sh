#!/usr/bin/env bash
# The desktop entry and the metainfo pass their validators without a remark.
set -euo pipefail
data=$1
desktop-file-validate "$data/io.github.zandrop.Zandrop.desktop"
appstreamcli validate --no-net "$data/io.github.zandrop.Zandrop.metainfo.xml"
