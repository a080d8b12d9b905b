#!/usr/bin/env bash
# Two builds of the demo draw the same frames: the whole song (every 1/60 of an order)
# through each build's tarn-capture --times, compared byte for byte. Used by scripts/test
# to hold the optimised build against the sanitizer build (different optimisation).
# Usage: compare_builds.sh BUILD_DIR_A BUILD_DIR_B
set -euo pipefail
a=$(cd "$1" && pwd) b=$(cd "$2" && pwd)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$a"/run/*.tga "$work"/
cd "$work"
awk 'BEGIN { for (k = 0; k <= 1203; ++k) printf "%.10f\n", k / 60 }' > times.txt
"$a/tarn-capture" --times times.txt --raw a.raw
ASAN_OPTIONS=detect_leaks=0 "$b/tarn-capture" --times times.txt --raw b.raw
if ! cmp a.raw b.raw; then
  echo "FAIL: $a and $b draw different frames" >&2
  exit 1
fi
echo "$(basename "$a") and $(basename "$b") draw the same 1,204 frames"
