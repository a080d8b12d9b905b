#!/usr/bin/env bash
# tarn-capture --times FILE --raw OUT: one frame pass per line, frames appended raw.
set -u
capture="$1"
assets="$2"
work="$(mktemp -d)"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp "$assets"/*.tga "$work"/ 2>/dev/null || fail "no pictures in $assets (build target tarn-assets)"
cd "$work"

# The white flash spans scaled rows 0..131 of order 8: white, then the tunnel's first frame.
printf '8\n8.0079956\n' > times.txt
"$capture" --times times.txt --raw frames.raw || fail "capture of the flash failed"
[[ $(stat -c %s frames.raw) == $((2 * 256000)) ]] || fail "expected two frames"
head -c 256000 frames.raw | od -An -tx4 -v | tr -s ' \n' '\n' | grep -v '^$' | sort -u > words.txt
[[ "$(cat words.txt)" == "00ffffff" ]] || fail "flash frame is not all 0x00FFFFFF: $(head -3 words.txt)"

# Appending: a second run adds its frames after the first.
printf '8.004\n' > one.txt
"$capture" --times one.txt --raw frames.raw || fail "append failed"
[[ $(stat -c %s frames.raw) == $((3 * 256000)) ]] || fail "second run did not append"

# Bad times files and outputs: tests/robust/capture_times_test.sh.
echo "capture --times contract: ok"
