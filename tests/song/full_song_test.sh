#!/usr/bin/env bash
# Runs tarn-capture --times over the whole song and checks that every scene drew.
set -euo pipefail
capture="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$assets"/*.tga "$work"/
cd "$work"
awk 'BEGIN { for (k = 0; k <= 1203; ++k) printf "%.10f\n", k / 60 }' > times.txt
"$capture" --times times.txt --raw frames.raw
frames=$(( $(stat -c %s frames.raw) / 256000 ))
[[ $frames == 1204 ]] || { echo "FAIL: $frames frames" >&2; exit 1; }

# A frame is "drawn" when it is not all zero words: check one frame in each scene.
drawn() {  # drawn FRAME-INDEX
  ! dd if=frames.raw bs=256000 skip="$1" count=1 status=none | cmp -s -n 256000 - /dev/zero
}
for name_and_frame in title:300 flash:480 tunnel:600 spheres:1000 finale:1150; do
  name=${name_and_frame%%:*}; frame=${name_and_frame##*:}
  drawn "$frame" || { echo "FAIL: the $name frame ($frame) is black" >&2; exit 1; }
  echo "$name (frame $frame): drawn"
done
echo "full song: $frames frames, no error"
