#!/usr/bin/env bash
# Makes src/win32/resources/zandrop.ico, the Windows programs' icon, from the
# Linux icon's pictures in data/icons/ with ImageMagick (installed if
# missing). Run by hand when the picture changes; the ICO is committed, so the
# build needs no ImageMagick.
#
# The picture is pixel art drawn at 32x32 (zandrop-128.png is it scaled 4x):
# 32 is taken as it is, 256 is the 128 doubled pixel for pixel, and 16 and 48
# average the pixels they shrink, which keeps the outline even.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_packages.sh imagemagick >&2

icons=data/icons
out=src/win32/resources/zandrop.ico
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# -strip leaves out the time stamps, so that an unchanged picture gives the
# same file.
convert "$icons/zandrop-32.png" -filter box -resize 16x16 -strip "$work/16.png"
convert "$icons/zandrop-32.png" -strip "$work/32.png"
convert "$icons/zandrop-128.png" -filter box -resize 48x48 -strip "$work/48.png"
convert "$icons/zandrop-128.png" -filter point -resize 256x256 -strip "$work/256.png"
convert "$work/16.png" "$work/32.png" "$work/48.png" "$work/256.png" "$out"
echo "wrote $out"
