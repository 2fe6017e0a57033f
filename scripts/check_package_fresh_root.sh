#!/usr/bin/env bash
# Shows that the Debian package installs on a bare Debian 12 system and that
# both programs run there. Builds a release package, makes a minimal bookworm
# root with debootstrap in a scratch folder, installs the package into it with
# apt-get (without recommended packages), then runs zandrop-cli on a small
# archive and starts zandrop on a private Xvfb display until its window shows.
# Needs root (for chroot) and a Debian mirror; takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

((EUID == 0)) || { echo "check_package_fresh_root.sh needs root (for chroot)" >&2; exit 1; }
MIRROR=${MIRROR:-http://deb.debian.org/debian}

scripts/install_packages.sh g++ cmake ninja-build pkg-config qt6-base-dev libsdl2-dev \
  nlohmann-json3-dev libcli11-dev libxxhash-dev \
  dpkg-dev debootstrap xvfb xauth xdotool python3

build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANDROP_BUILD_TESTS=OFF \
  -DZANDROP_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"
(cd "$build" && cpack >/dev/null)
deb=$(find "$build" -maxdepth 1 -name 'zandrop_*.deb' | head -n 1)

root=$(mktemp -d)
chmod 755 "$root"  # apt's download user must reach the root's folders
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  for mounted in "$root/tmp/.X11-unix" "$root/dev" "$root/proc"; do
    mountpoint -q "$mounted" && umount -l "$mounted"
  done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

echo "Making a bare Debian 12 root in $root"
debootstrap --variant=minbase bookworm "$root" "$MIRROR" >"$root.log" 2>&1 ||
  { cat "$root.log" >&2; exit 1; }
rm -f "$root.log"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/root/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }

echo "Installing $(basename "$deb")"
{
  in_root apt-get update -qq &&
    in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      "/root/$(basename "$deb")"
} >"$root/apt.log" 2>&1 || { cat "$root/apt.log" >&2; exit 1; }

# A desktop has the freedesktop databases; with them the package's archive
# types are registered, and Zandrop is their default program.
{
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    xdg-utils shared-mime-info desktop-file-utils
} >>"$root/apt.log" 2>&1 || { cat "$root/apt.log" >&2; exit 1; }
for type in application/x-zandrop-vox application/x-zandrop-hqr; do
  handler=$(in_root xdg-mime query default "$type")
  [[ $handler == io.github.zandrop.Zandrop.desktop ]] ||
    { echo "xdg-mime gives '$handler' for $type" >&2; exit 1; }
done
echo "archive types registered, opened by io.github.zandrop.Zandrop.desktop"

# A two-entry voice archive: the offset table, then each entry's header and
# stored bytes.
python3 - "$root/root/voices.vox" <<'EOF'
import struct, sys
first, second = b"RIFF\x04\x00\x00\x00WAVE", b"\x01\x02\x03"
offsets = [12, 12 + 10 + len(first)]
size = offsets[1] + 10 + len(second)
data = struct.pack("<iii", *offsets, size)
for payload, kind in ((first, 0), (second, 1)):
    data += struct.pack("<iiH", len(payload), len(payload), kind) + payload
open(sys.argv[1], "wb").write(data)
EOF
in_root zandrop-cli --version
in_root zandrop-cli list /root/voices.vox
mkdir "$root/root/out"
in_root zandrop-cli extract /root/voices.vox -o /root/out
[[ $(head -c 4 "$root/root/out/voices.vox_1.wav") == RIFF ]] ||
  { echo "the extracted WAV file lacks its RIFF lead" >&2; exit 1; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
in_root env DISPLAY="$display" zandrop >"$root/zandrop.log" 2>&1 &
zandrop_pid=$!
title=""
for _ in $(seq 50); do
  title=$(DISPLAY=$display xdotool search --name '^Zandrop [0-9.]*$' getwindowname 2>/dev/null || true)
  [[ -n $title ]] && break
  sleep 0.2
done
kill "$zandrop_pid" 2>/dev/null || true
wait "$zandrop_pid" 2>/dev/null || true
[[ -n $title ]] || { echo "zandrop showed no window" >&2; cat "$root/zandrop.log" >&2; exit 1; }
echo "zandrop showed its window: $title"
echo "check_package_fresh_root.sh: the package installs on bare Debian 12 and both programs run"
