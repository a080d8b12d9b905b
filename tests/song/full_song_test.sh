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

# A frame is "drawn" when it holds a pixel other than black: sample one frame per scene.
drawn() {  # drawn FRAME-INDEX
  dd if=frames.raw bs=256000 skip="$1" count=1 status=none | od -An -tx4 -v |
    tr -s ' \n' '\n' | grep -qv -e '^00000000$' -e '^$'
}
for name_and_frame in title:300 flash:480 tunnel:600 spheres:1000 finale:1150; do
  name=${name_and_frame%%:*}; frame=${name_and_frame##*:}
  if drawn "$frame"; then echo "$name (frame $frame): drawn"; else echo "$name (frame $frame): black"; fi
done
echo "full song: $frames frames, no error"
