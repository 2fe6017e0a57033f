#!/usr/bin/env bash
# Builds zandrop.exe and zandrop-cli.exe in a configured cross build folder
# (cmake/mingw-w64-x86_64.cmake) and packages them into OUT_DIR:
#   zandrop-VERSION-windows-x64.zip  the programs, README.txt (the users'
#                                    guide, packaging/windows/README.txt) and
#                                    LICENSE.txt in a folder zandrop-VERSION/
#   zandrop-VERSION-setup.exe        the installer (packaging/windows/zandrop.nsi)
# and prints the two paths, the installer's last. Needs zip and NSIS
# (makensis); the build's output goes to standard error.
# Usage: package_windows.sh BUILD_DIR OUT_DIR
set -euo pipefail
(($# == 2)) || { echo "usage: $0 BUILD_DIR OUT_DIR" >&2; exit 2; }
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || { echo "$build is not a configured build folder" >&2; exit 1; }

cmake --build "$build" --target zandrop zandrop-cli >&2

# The folder the zip holds, which is also what the installer installs. The
# programs lose their symbols, which a user's machine has no use for; the
# text files get Windows line ends, so that Notepad shows them as written.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/zandrop-$version
mkdir "$stage"
for program in zandrop zandrop-cli; do
  x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$build/bin/$program.exe"
done
sed 's/\r\?$/\r/' "$repo/packaging/windows/README.txt" >"$stage/README.txt"
sed 's/\r\?$/\r/' "$repo/LICENSE" >"$stage/LICENSE.txt"

zip_file=$out/zandrop-$version-windows-x64.zip
rm -f "$zip_file"
(cd "$work" && zip -q -r -X "$zip_file" "zandrop-$version")

setup=$out/zandrop-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUT_FILE="$setup" \
  "$repo/packaging/windows/zandrop.nsi" >&2

echo "$zip_file"
echo "$setup"
