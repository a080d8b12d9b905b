#!/usr/bin/env bash
# tarn-capture --times given bad times files and outputs, and song times far outside the
# schedule (the demo's own clock reaches 65,539 orders when the module fails to load).
# Under the asan preset this is the check that no conversion of such a time is undefined.
#
# Usage: capture_times_test.sh TARN-CAPTURE ASSET_DIR
set -uo pipefail
CAPTURE=$(realpath "$1") ASSETS=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

run_capture() {  # run_capture TIMES RAW: sets STATUS and ERR
  ERR=$META/$CASE.err
  (cd "$WORK" && timeout 300 "$CAPTURE" --times "$1" --raw "$2") 2>"$ERR"
  STATUS=$?
}
frames_in() { echo $(($(stat -c %s "$WORK/$1") / 256000)); }

# Times past every boundary and far beyond, in one run so that the scenes' kept state
# (the title's feedback, the spheres' samples) meets them too.
new_case case-extreme-times
printf '%s\n' -1e30 1e30 3 1e30 3 15 3e38 15.1 -3e38 16 8.004 19 65538.99994 1e38 -1e-40 \
  2 7.5 20.0001 0 >"$WORK/times.txt"
snapshot
run_capture times.txt frames.raw
expect_status $STATUS 0
expect_quiet
(($(frames_in frames.raw) == 19)) || fail "$CASE: $(frames_in frames.raw) frames, expected 19"
expect_unchanged frames.raw

# Bad times files and outputs: status 1 and a message naming the file and the problem;
# no frames are left behind.
while IFS='|' read -r name times raw message; do
  new_case "case-$name"
  case $name in
    not-a-number) printf '1.5\n2.5 orders\n' >"$WORK/times.txt" ;;
    nan) printf '1\nnan\n' >"$WORK/times.txt" ;;
    infinite) printf 'inf\n' >"$WORK/times.txt" ;;
    *) printf '1\n2\n' >"$WORK/times.txt" ;;
  esac
  [[ $name == raw-is-a-directory ]] && mkdir "$WORK/frames.raw"
  snapshot
  run_capture "$times" "$raw"
  expect_status $STATUS 1
  expect_message "$message"
  expect_unchanged
done <<'CASES'
missing-times|no-such-times.txt|frames.raw|cannot read times file "no-such-times.txt"
not-a-number|times.txt|frames.raw|times.txt:2: not a song time: "2.5 orders"
nan|times.txt|frames.raw|times.txt:2: not a song time: "nan"
infinite|times.txt|frames.raw|times.txt:1: not a song time: "inf"
raw-in-missing-directory|times.txt|no-such-dir/frames.raw|cannot write "no-such-dir/frames.raw"
raw-is-a-directory|times.txt|frames.raw|cannot write "frames.raw"
CASES

# A write that fails in the middle of a run, the file-size limit reached inside its second
# frame (SIGXFSZ ignored, so the write itself fails): status 1, a message, and the file cut
# back to the frame it held before the run.
new_case case-write-fails-mid-run
printf '1\n' >"$WORK/one.txt"
printf '1\n2\n3\n' >"$WORK/times.txt"
run_capture one.txt frames.raw
expect_status $STATUS 0
held=$(md5sum <"$WORK/frames.raw")
snapshot
ERR=$META/$CASE.err
(cd "$WORK" && trap '' XFSZ && ulimit -f 600 && exec "$CAPTURE" --times times.txt --raw frames.raw) 2>"$ERR"
expect_status $? 1
expect_message 'cannot write "frames.raw": File too large'
[[ $(md5sum <"$WORK/frames.raw") == "$held" ]] ||
  fail "$CASE: frames.raw holds $(stat -c %s "$WORK/frames.raw") bytes, not its one frame from before"
expect_unchanged frames.raw

note "$CASES times cases through tarn-capture passed"
