#!/usr/bin/env bash
# zandrop.exe used as a person uses it, in a real X server under Wine: started
# with an archive, one click on "Extract all"; then "Select file" with a typed
# path and Return, and one click on "Extract all". Every entry's file must be
# written byte for byte. Run it in an X server: xvfb-run -a smoke_test.sh BIN_DIR
# (BIN_DIR holds zandrop.exe and zandrop-cli.exe).
set -euo pipefail
bin_dir=$(realpath "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)

source "$repo/scripts/wine_prefix.sh"
trap wine_prefix_stop EXIT
WINE_PREFIX_DISPLAY=x11 wine_prefix_start

smoke=$WINEPREFIX/drive_c/smoke
mkdir -p "$smoke/app" "$smoke/first" "$smoke/second" "$smoke/files"
# The program's own folder is where it writes at first.
cp "$bin_dir/zandrop.exe" "$smoke/app/"
for i in 1 2 3; do
  { printf 'RIFF'; head -c $((1000 * i + 17)) /dev/urandom; } >"$smoke/files/take$i.wav"
done
wine "$bin_dir/zandrop-cli.exe" pack 'C:\smoke\first\SPEECH.VOX' \
  'C:\smoke\files\take1.wav' 'C:\smoke\files\take2.wav' 'C:\smoke\files\take3.wav'
wine "$bin_dir/zandrop-cli.exe" pack 'C:\smoke\second\OTHER.HQR' \
  'C:\smoke\files\take3.wav' 'C:\smoke\files\take1.wav'

fail() {
  echo "smoke_test: $*" >&2
  local shot="${TMPDIR:-/tmp}/zandrop-smoke-failure.png"
  import -window root "$shot" 2>/dev/null && echo "the screen at the failure: $shot" >&2
  exit 1
}

# Clicks a point of the window's client area (Wine frames nothing without a
# window manager: the X window is the client area), in logical pixels.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# Clicks Extract all until the files are there: the click is ignored until
# the list is loaded, and repeating it rewrites the same bytes.
extract_all_until() {
  for _ in $(seq 30); do
    click 380 228
    sleep 1
    local all=1
    for file in "$@"; do [[ -f $smoke/app/$file ]] || all=0; done
    ((all)) && return 0
  done
  fail "Extract all wrote no files named $*"
}

wine 'C:\smoke\app\zandrop.exe' 'C:\smoke\first\SPEECH.VOX' >/dev/null 2>&1 &
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Zandrop' | head -n 1) ||
  fail "the window did not come up"
extract_all_until SPEECH.VOX_1.wav SPEECH.VOX_2.wav SPEECH.VOX_3.wav
for i in 1 2 3; do
  cmp "$smoke/files/take$i.wav" "$smoke/app/SPEECH.VOX_$i.wav" || fail "SPEECH.VOX_$i.wav differs"
done

click 68 20
timeout 30 xdotool search --sync --onlyvisible --name 'Select LBA2 VOX file' >/dev/null ||
  fail "Select file opened no dialog"
sleep 1
# The dialog offers the archive chosen last: its name is replaced.
xdotool key ctrl+a
xdotool type --delay 20 'C:\smoke\second\OTHER.HQR'
xdotool key Return
extract_all_until OTHER.HQR_1.___ OTHER.HQR_2.___
cmp "$smoke/files/take3.wav" "$smoke/app/OTHER.HQR_1.___" || fail "OTHER.HQR_1.___ differs"
cmp "$smoke/files/take1.wav" "$smoke/app/OTHER.HQR_2.___" || fail "OTHER.HQR_2.___ differs"
echo "smoke_test: both archives extracted byte for byte"
