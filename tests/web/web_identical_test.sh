#!/usr/bin/env bash
# The WebAssembly build makes the same bytes as this (native) build: its tarn-assetgen,
# run by node at build time, wrote the same eleven files into the site; its tarn-capture
# --times (WebAssembly SIMD) and tarn-capture-plain (without), run by node, draw the same
# frames over the whole song (every 1/60 of an order, every scene), compared byte for
# byte; and a missing picture gives the same message and exit code.
#
# Usage: web_identical_test.sh WEB_DIR NATIVE_CAPTURE ASSET_DIR WORK_DIR
# Exits 77 (skip) when the web build is missing and TARN_WEB_REQUIRE is not 1.
set -uo pipefail
web=$1 capture=$2 assets=$3 work=$4

fail() { echo "FAIL: $*" >&2; exit 1; }

if [[ ! -f $web/tarn-capture.js || ! -f $web/tarn-capture-plain.js || ! -f $web/site/tarn.wasm ]]; then
  [[ ${TARN_WEB_REQUIRE:-0} == 1 ]] && fail "the web build in $web is missing (cmake --build --preset web)"
  echo "SKIP: the web build in $web is missing"
  exit 77
fi
node=$(command -v node || command -v nodejs) || fail "node is not installed (scripts/setup --web installs it)"

for f in "$assets"/*.tga "$assets"/pakuri2.s3m; do
  name=$(basename "$f")
  cmp -s "$f" "$web/site/$name" || fail "$name differs between the native and the WebAssembly generators"
done
echo "assets: the eleven files are identical"

rm -rf "$work"
mkdir -p "$work/native" "$work/wasm" "$work/empty" || fail "cannot make $work"
awk 'BEGIN { for (k = 0; k <= 1203; ++k) printf "%.10f\n", k / 60 }' > "$work/times.txt"
cp "$assets"/*.tga "$work/native/"
cp "$assets"/*.tga "$work/wasm/"
(cd "$work/native" && "$capture" --times ../times.txt --raw frames.raw) || fail "the native capture failed"
for program in tarn-capture tarn-capture-plain; do
  rm -f "$work/wasm/frames.raw"  # --times appends
  (cd "$work/wasm" && "$node" "$web/$program.js" --times ../times.txt --raw frames.raw \
    >"$work/capture.log" 2>&1) || fail "the wasm $program failed: $(tail -n 5 "$work/capture.log")"
  if ! cmp "$work/native/frames.raw" "$work/wasm/frames.raw"; then
    first=$(cmp "$work/native/frames.raw" "$work/wasm/frames.raw" | awk '{print $5}' | tr -d ,)
    fail "$program: frames differ from byte $first on (frame $(( (first - 1) / 256000 )))"
  fi
  echo "frames: all 1,204 frames of the song from $program are identical"
done

(cd "$work/empty" && "$node" "$web/tarn-capture.js" --times ../times.txt --raw frames.raw \
  >"$work/empty.log" 2>&1)
status=$?
expected='tarn-capture: cannot open picture "qol-lumo.tga": No such file or directory'
[[ $status == 1 ]] || fail "with no pictures the wasm tarn-capture exited $status, not 1"
grep -qxF "$expected" "$work/empty.log" || fail "with no pictures it said: $(cat "$work/empty.log")"
[[ ! -e $work/empty/frames.raw || ! -s $work/empty/frames.raw ]] || fail "with no pictures it left frames behind"
echo "no pictures: the same message and exit code as the native tool"
rm -rf "$work"
