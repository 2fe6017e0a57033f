#!/usr/bin/env bash
# Installs Zandrop silently with its Windows installer into a Wine prefix and
# checks what it sets up: the files in Program Files, the Start menu entry,
# the Apps & features entry and the archive types' associations, where a type
# that already has a default program keeps it; the installed command line
# program reports the installer's version, and the window program starts when
# an archive is opened through the association. Then uninstalls silently and
# checks that all of it is gone, the other program's default is as it was and
# the user's settings stay.
# The zip made with the installer, beside it, must hold the same README.txt.
# Usage: windows_installer_test.sh zandrop-VERSION-setup.exe
# Runs in $WINEPREFIX when that is set (the prefix of scripts/test.sh), else
# in a throwaway prefix of its own (scripts/wine_prefix.sh: windows are drawn
# by Wine's null driver, with no X server). The prefix keeps a change: .hqr
# gets another default program.
set -euo pipefail
setup=$(realpath "$1")
version=$(basename "$setup" -setup.exe)
version=${version#zandrop-}
repo=$(cd "$(dirname "$0")/../.." && pwd)
start_seconds=$SECONDS

work=$(mktemp -d)
cleanup() {
  rm -rf "$work"
  if declare -F wine_prefix_stop >/dev/null; then wine_prefix_stop; fi
}
trap cleanup EXIT
if [[ -z ${WINEPREFIX:-} ]]; then
  # shellcheck source=../../scripts/wine_prefix.sh
  source "$repo/scripts/wine_prefix.sh"
  wine_prefix_start
fi
export WINEDEBUG=-all

fail() { echo "windows_installer_test: $*" >&2; exit 1; }

# The data of a registry value, NAME "" being the key's default value; fails
# when the key or the value is missing.
reg_value() {
  local key=$1 name=$2 out
  local which=(/v "$name")
  [[ -n $name ]] || which=(/ve)
  out=$(wine reg query "$key" "${which[@]}" </dev/null 2>/dev/null) || return 1
  tr -d '\r' <<<"$out" | sed -n 's/^    .*    REG_[A-Z_]*    //p; s/^    .*    REG_[A-Z_]*$//p'
}
expect_value() {
  local data
  data=$(reg_value "$1" "$2") || fail "$1 lacks ${2:-its default value}"
  [[ $data == "$3" ]] || fail "$1 ${2:-(default)} is \"$data\", expected \"$3\""
}
expect_no_key() {
  ! wine reg query "$1" </dev/null >/dev/null 2>&1 || fail "$1 is still there"
}

drive_c=$WINEPREFIX/drive_c
install_dir="$drive_c/Program Files/Zandrop"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zandrop.lnk"
windows_dir='C:\Program Files\Zandrop'
exe="$windows_dir\\zandrop.exe"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zandrop'

# Another program is the default for .hqr; the user has settings of their own.
wine reg add 'HKLM\Software\Classes\.hqr' /ve /d Other.Archive /f >/dev/null
wine reg add 'HKCU\Software\Zandrop' /v LastFolder /d 'C:\archives' /f >/dev/null

wine "$setup" /S || fail "the silent install failed"

for file in zandrop.exe zandrop-cli.exe README.txt LICENSE.txt uninstall.exe; do
  [[ -f $install_dir/$file ]] || fail "Program Files\\Zandrop lacks $file"
done
[[ -f $shortcut ]] || fail "the Start menu lacks Zandrop"

# README.txt, installed and in the zip beside the installer, is the users'
# guide with Windows line ends: every line ends in CR LF, and without them it
# is packaging/windows/README.txt.
expect_users_readme() {
  local file=$1 where=$2
  ! grep -qv $'\r$' "$file" || fail "README.txt $where has lines that do not end in CR LF"
  cmp -s <(tr -d '\r' <"$file") "$repo/packaging/windows/README.txt" \
    || fail "README.txt $where is not the users' guide, packaging/windows/README.txt"
}
expect_users_readme "$install_dir/README.txt" "in Program Files"
zip_file=$(dirname "$setup")/zandrop-$version-windows-x64.zip
unzip -p "$zip_file" "zandrop-$version/README.txt" >"$work/README.txt" \
  || fail "$zip_file lacks zandrop-$version/README.txt"
expect_users_readme "$work/README.txt" "in the zip"
# Key, value name (empty: the default value), data.
while IFS='|' read -r key name data; do
  expect_value "$key" "$name" "$data"
done <<TABLE
HKCR\\.vox||Zandrop.Archive
HKCR\\.vox\\OpenWithProgids|Zandrop.Archive|
HKCR\\.hqr||Other.Archive
HKCR\\.hqr\\OpenWithProgids|Zandrop.Archive|
HKCR\\Zandrop.Archive\\shell\\open\\command||"$exe" "%1"
HKCR\\Zandrop.Archive\\DefaultIcon||$exe,0
HKCR\\Applications\\zandrop.exe|FriendlyAppName|Zandrop
HKCR\\Applications\\zandrop.exe\\shell\\open\\command||"$exe" "%1"
HKCR\\Applications\\zandrop.exe\\SupportedTypes|.hqr|
$uninstall_key|DisplayVersion|$version
$uninstall_key|InstallLocation|$windows_dir
$uninstall_key|QuietUninstallString|"$windows_dir\\uninstall.exe" /S
TABLE

cli_version=$(wine "$install_dir/zandrop-cli.exe" --version | tr -d '\r')
[[ $cli_version == "zandrop-cli $version" ]] \
  || fail "the installed zandrop-cli.exe reports \"$cli_version\""

# An archive opened as Explorer opens it (ShellExecute, through .vox's
# default program) starts the installed window program, which is still
# running a few seconds later; it is then ended by force, as no one is there
# to close its window. Paths given to the Windows program are relative: an
# absolute Linux path would read as an option.
head -c 3000 /dev/urandom >"$work/entry.bin"
(cd "$work" && wine "$install_dir/zandrop-cli.exe" pack sample.vox entry.bin >/dev/null) \
  || fail "zandrop-cli.exe could not pack an archive"
wine start /wait /unix "$work/sample.vox" </dev/null &
opened=$!
sleep 3
kill -0 "$opened" 2>/dev/null || fail "opening sample.vox did not keep zandrop.exe running"
wine taskkill /f /im zandrop.exe >/dev/null || fail "no zandrop.exe is running"
wait "$opened" || true

# The uninstaller runs from a copy of itself in a temporary folder, so the
# command returns at once: wait for it to remove the installation folder,
# which it does last.
wine "$install_dir/uninstall.exe" /S || fail "the silent uninstall failed to start"
for ((tries = 0; tries < 150; tries++)); do
  [[ -e $install_dir ]] || break
  sleep 0.2
done
[[ ! -e $install_dir ]] || fail "Program Files\\Zandrop is still there 30 s after uninstalling"
[[ ! -e $shortcut ]] || fail "the Start menu still has Zandrop"
for key in 'HKCR\.vox' 'HKCR\.hqr\OpenWithProgids' 'HKCR\Zandrop.Archive' \
           'HKCR\Applications\zandrop.exe' 'HKLM\Software\Zandrop' "$uninstall_key"; do
  expect_no_key "$key"
done
expect_value 'HKCR\.hqr' '' Other.Archive
expect_value 'HKCU\Software\Zandrop' LastFolder 'C:\archives'

echo "installed, opened and uninstalled zandrop $version in $((SECONDS - start_seconds)) s"
