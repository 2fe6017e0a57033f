#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch
# root and runs the installed programs from there: the package, both
# programs, the manual pages and the AppStream release all name VERSION.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
expected=$2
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

# The contact names no address that leads nowhere.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer != *@* ]] || { echo "Maintainer names an address: $maintainer" >&2; exit 1; }

dpkg -x "$deb" "$scratch/root"
for file in usr/bin/zandrop usr/bin/zandrop-cli \
            usr/share/applications/io.github.zandrop.Zandrop.desktop \
            usr/share/metainfo/io.github.zandrop.Zandrop.metainfo.xml \
            usr/share/icons/hicolor/32x32/apps/io.github.zandrop.Zandrop.png \
            usr/share/man/man1/zandrop-cli.1.gz usr/share/man/man1/zandrop.1.gz \
            usr/share/mime/packages/io.github.zandrop.Zandrop.xml; do
  [[ -e $scratch/root/$file ]] || { echo "package lacks /$file" >&2; exit 1; }
done

# Every place that names a version names the same one.
same_version() {
  [[ $2 == "$3" ]] || { echo "$1 says \"$2\", expected \"$3\"" >&2; exit 1; }
}
root=$scratch/root
same_version "the package" "$(dpkg-deb -f "$deb" Version)" "$expected"
same_version "zandrop-cli --version" "$("$root/usr/bin/zandrop-cli" --version)" \
  "zandrop-cli $expected"
same_version "zandrop --version" "$("$root/usr/bin/zandrop" --version)" "zandrop $expected"
# A manual page's .TH line: its fourth field, such as "zandrop 1.0.2".
for page in zandrop zandrop-cli; do
  same_version "$page(1)" "$(gzip -dc "$root/usr/share/man/man1/$page.1.gz" |
    sed -n '1s/^\.TH [^"]*"[^"]*" "\([^"]*\)".*/\1/p')" "$page $expected"
done
release=$(grep -o '<release version="[^"]*"' \
  "$root/usr/share/metainfo/io.github.zandrop.Zandrop.metainfo.xml")
same_version "the AppStream release" "$release" "<release version=\"$expected\""
echo "zandrop $expected from $(basename "$deb")"
