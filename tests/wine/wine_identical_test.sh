#!/usr/bin/env bash
# The Windows build makes the same bytes as the Linux build: tarn-assetgen.exe writes the
# same eleven files, and tarn-capture.exe --times draws the same frames over the whole
# song (every 1/60 of an order, every scene), compared byte for byte, at the level it
# picks (the 128-bit one, SSE4.1, on processors that have it) and held to the portable
# code (TARN_SIMD=portable).
#
# Usage: wine_identical_test.sh WIN32_DIR NATIVE_CAPTURE ASSET_DIR WORK_DIR
# Exits 77 (skip) when the Windows programs are missing and TARN_WINE_REQUIRE_EXE is not 1.
set -uo pipefail
win32=$1 capture=$2 assets=$3 work=$4

fail() { echo "FAIL: $*" >&2; exit 1; }

for exe in tarn-assetgen.exe tarn-capture.exe; do
  if [[ ! -f $win32/$exe ]]; then
    [[ ${TARN_WINE_REQUIRE_EXE:-0} == 1 ]] && fail "$win32/$exe is missing (cmake --build --preset win32)"
    echo "SKIP: $win32/$exe is missing"
    exit 77
  fi
done
command -v wine >/dev/null || fail "wine is not installed (scripts/setup --win32 installs it)"

rm -rf "$work"
mkdir -p "$work/home" "$work/windows" "$work/linux" || fail "cannot make $work"
export HOME=$work/home WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY  # console programs: no window is needed
trap 'wineserver -k 2>/dev/null' EXIT

# The pictures and the module, generated on Windows, equal the Linux build's.
wine "$win32/tarn-assetgen.exe" 'Z:'"$work/windows" >"$work/assetgen.log" 2>&1 ||
  fail "tarn-assetgen.exe failed: $(tail -n 5 "$work/assetgen.log")"
for f in "$assets"/*.tga "$assets"/pakuri2.s3m; do
  name=$(basename "$f")
  cmp -s "$f" "$work/windows/$name" || fail "$name differs between the Linux and Windows generators"
done
echo "assets: the eleven files are identical"

awk 'BEGIN { for (k = 0; k <= 1203; ++k) printf "%.10f\n", k / 60 }' > "$work/times.txt"
cp "$assets"/*.tga "$work/linux/"
(cd "$work/linux" && "$capture" --times ../times.txt --raw frames.raw) ||
  fail "the Linux capture failed"
for level in "" portable; do
  rm -f "$work/windows/frames.raw"  # --times appends
  (cd "$work/windows" && env ${level:+TARN_SIMD=$level} wine "$win32/tarn-capture.exe" --times ../times.txt \
    --raw frames.raw >"$work/capture.log" 2>&1) ||
    fail "tarn-capture.exe failed: $(tail -n 5 "$work/capture.log")"
  if ! cmp "$work/linux/frames.raw" "$work/windows/frames.raw"; then
    first=$(cmp "$work/linux/frames.raw" "$work/windows/frames.raw" | awk '{print $5}' | tr -d ,)
    fail "TARN_SIMD=$level: frames differ from byte $first on (frame $(( (first - 1) / 256000 )))"
  fi
  echo "frames: all 1,204 frames of the song are identical (TARN_SIMD=${level:-unset})"
done
