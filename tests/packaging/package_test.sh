#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch
# root and runs the installed zandrop-cli from there.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
deb=$(find "$scratch/package" -maxdepth 1 -name 'zandrop_*.deb' | head -n 1)
[[ -n $deb ]] || { echo "no package was made" >&2; exit 1; }

# Its library dependencies were filled in, next to the window's font.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libsdl2 fonts-urw-base35; do
  [[ $depends == *"$library"* ]] || { echo "Depends lacks $library: $depends" >&2; exit 1; }
done

dpkg -x "$deb" "$scratch/root"
for file in usr/bin/zandrop usr/bin/zandrop-cli \
            usr/share/applications/io.github.zandrop.Zandrop.desktop \
            usr/share/metainfo/io.github.zandrop.Zandrop.metainfo.xml \
            usr/share/icons/hicolor/32x32/apps/io.github.zandrop.Zandrop.png \
            usr/share/man/man1/zandrop-cli.1.gz usr/share/man/man1/zandrop.1.gz \
            usr/share/mime/packages/io.github.zandrop.Zandrop.xml; do
  [[ -e $scratch/root/$file ]] || { echo "package lacks /$file" >&2; exit 1; }
done
version=$("$scratch/root/usr/bin/zandrop-cli" --version)
[[ $version == "zandrop-cli 1.02" ]] || { echo "unexpected version: $version" >&2; exit 1; }
echo "$version from $(basename "$deb")"
