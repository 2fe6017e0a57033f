#!/usr/bin/env bash
# The desktop entry and the metainfo pass their validators without a remark,
# and the archive types build into a mime database that knows their names.
# Usage: validate_data.sh DATA GENERATED_DATA (the metainfo made from its
# template in the build tree)
set -euo pipefail
data=$1
generated=$2
desktop-file-validate "$data/io.github.zandrop.Zandrop.desktop"
appstreamcli validate --no-net "$generated/io.github.zandrop.Zandrop.metainfo.xml"

mime=$(mktemp -d)
trap 'rm -rf "$mime"' EXIT
mkdir "$mime/packages"
cp "$data/io.github.zandrop.Zandrop.mime.xml" "$mime/packages/io.github.zandrop.Zandrop.xml"
update-mime-database "$mime" >"$mime/log" 2>&1 || { cat "$mime/log" >&2; exit 1; }
for glob in "application/x-zandrop-vox:\*.vox" "application/x-zandrop-hqr:\*.hqr"; do
  grep -q ":$glob$" "$mime/globs2" || { echo "the mime database lacks $glob" >&2; exit 1; }
done
# Every type the desktop entry opens is defined.
for type in $(sed -n 's/^MimeType=//p' "$data/io.github.zandrop.Zandrop.desktop" | tr ';' ' '); do
  grep -qx "$type" "$mime/types" || { echo "$type is not defined" >&2; exit 1; }
done
