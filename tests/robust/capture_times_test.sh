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

# The grammar's edges that are song times: a sign, an exponent, spaces, a CR, the
# largest float, a line of exactly the limit (256 bytes).
new_case case-edge-grammar
printf '+2\n 2.5 \r\n\n1.5e1\n-0.0\n3.4028234e38\n%256s\n' 2 >"$WORK/times.txt"
snapshot
run_capture times.txt frames.raw
expect_status $STATUS 0
expect_quiet
(($(frames_in frames.raw) == 6)) || fail "$CASE: $(frames_in frames.raw) frames, expected 6"
expect_unchanged frames.raw

# Bad times files and outputs: status 1 and a message naming the file and the problem;
# no frames are left behind (the times are drawn as they are read, so a bad line late in
# the file comes after frames were written: they are taken back).
while IFS='|' read -r name times raw message; do
  new_case "case-$name"
  prefix=()
  case $name in
    not-a-number) printf '1.5\n2.5 orders\n' >"$WORK/times.txt" ;;
    nan) printf '1\nnan\n' >"$WORK/times.txt" ;;
    infinite) printf 'inf\n' >"$WORK/times.txt" ;;
    hex) printf '1\n0x10\n' >"$WORK/times.txt" ;;
    beyond-float) printf '1\n2\n3.5e38\n' >"$WORK/times.txt" ;;
    beyond-double) printf '1e400\n' >"$WORK/times.txt" ;;
    embedded-nul) printf '1\0 2\n' >"$WORK/times.txt" ;;
    line-of-a-megabyte) head -c 1000000 /dev/zero | tr '\0' 7 >"$WORK/times.txt" ;;
    line-one-byte-over) printf '1\n%257s\n' 2 >"$WORK/times.txt" ;;  # 257 bytes
    quote-at-its-cap) printf '1\n%040d\n' 0 | tr 0 x >"$WORK/times.txt" ;;  # 40 bytes: whole
    quote-one-byte-over) printf '1\n%041d\n' 0 | tr 0 x >"$WORK/times.txt" ;;
    times-is-a-directory) mkdir "$WORK/times-dir" ;;
    read-fails-part-way)
      awk 'BEGIN { for (k = 0; k < 400; ++k) print k / 20 }' >"$WORK/times.txt"
      failing_reads times.txt 1000
      prefix=("${FAILING[@]}")
      ;;
    *) printf '1\n2\n' >"$WORK/times.txt" ;;
  esac
  [[ $name == raw-is-a-directory ]] && mkdir "$WORK/frames.raw"
  [[ $name == raw-is-a-dangling-link ]] && ln -s gone/frames.raw "$WORK/frames.raw"
  [[ $name == raw-holds-frames ]] && printf '%0256000d' 0 >"$WORK/frames.raw" &&
    printf '1\n2\nthree\n' >"$WORK/times.txt"
  [[ $name == raw-was-empty ]] && : >"$WORK/frames.raw" && printf '1\n2\nthree\n' >"$WORK/times.txt"
  snapshot
  ERR=$META/$CASE.err
  (cd "$WORK" && timeout 300 "${prefix[@]}" "$CAPTURE" --times "$times" --raw "$raw") 2>"$ERR"
  STATUS=$?
  expect_status $STATUS 1
  expect_message "$message"
  (($(wc -c <"$ERR") < 400)) || fail "$CASE: a message of $(wc -c <"$ERR") bytes"
  if [[ $name == raw-holds-frames ]]; then
    # Cut back to the earlier run's frame (its time of change moves with the cut).
    [[ $(md5sum <"$WORK/frames.raw") == "$(printf '%0256000d' 0 | md5sum)" ]] ||
      fail "$CASE: the earlier frames were not kept as they were"
    expect_unchanged frames.raw
  elif [[ $name == raw-was-empty ]]; then
    # Cut back to nothing, but kept: the file was there before the run.
    [[ -f $WORK/frames.raw && ! -s $WORK/frames.raw ]] || fail "$CASE: frames.raw is not the empty file it was"
    expect_unchanged frames.raw
  else
    [[ $name != quote-at-its-cap ]] || ! grep -q "cut short" "$ERR" || fail "$CASE: a whole quote was cut: $(cat "$ERR")"
    expect_unchanged
  fi
done <<'CASES'
missing-times|no-such-times.txt|frames.raw|cannot read times file "no-such-times.txt"
not-a-number|times.txt|frames.raw|times.txt:2: not a song time: "2.5 orders"
nan|times.txt|frames.raw|times.txt:2: not a song time: "nan"
infinite|times.txt|frames.raw|times.txt:1: not a song time: "inf"
hex|times.txt|frames.raw|times.txt:2: not a song time: "0x10"
beyond-float|times.txt|frames.raw|times.txt:3: not a song time: "3.5e38" (beyond the range of a 32-bit float)
beyond-double|times.txt|frames.raw|times.txt:1: not a song time: "1e400" (beyond the range of a 32-bit float)
embedded-nul|times.txt|frames.raw|times.txt:1: not a song time: "1\x00 2"
line-of-a-megabyte|times.txt|frames.raw|times.txt:1: not a song time (longer than 256 bytes): "7777
endless-device|/dev/zero|frames.raw|/dev/zero:1: not a song time (longer than 256 bytes)
line-one-byte-over|times.txt|frames.raw|times.txt:2: not a song time (longer than 256 bytes): "      
quote-at-its-cap|times.txt|frames.raw|times.txt:2: not a song time: "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
quote-one-byte-over|times.txt|frames.raw|times.txt:2: not a song time: "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" (cut short)
times-is-a-directory|times-dir|frames.raw|cannot read times file "times-dir": it is a directory
read-fails-part-way|times.txt|frames.raw|cannot read times file "times.txt": Input/output error
raw-in-missing-directory|times.txt|no-such-dir/frames.raw|cannot write "no-such-dir/frames.raw"
raw-is-a-directory|times.txt|frames.raw|cannot write "frames.raw": it is a directory
raw-is-a-dangling-link|times.txt|frames.raw|cannot write "frames.raw": it is a link to "gone/frames.raw", which does not exist
raw-holds-frames|times.txt|frames.raw|times.txt:3: not a song time: "three"
raw-was-empty|times.txt|frames.raw|times.txt:3: not a song time: "three"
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

# Two runs appending to one output: the second is refused while the first holds it.
new_case case-output-locked
printf '1\n2\n' >"$WORK/times.txt"
exec 4>>"$WORK/frames.raw"  # this shell plays the first run: it holds the lock
flock 4 || fail "$CASE: cannot lock frames.raw"
snapshot
run_capture times.txt frames.raw
exec 4>&-
expect_status $STATUS 1
expect_message 'cannot write "frames.raw": another program is writing it'
expect_unchanged

# A device is never locked: a lock on /dev/null would be every program's.
new_case case-device-not-locked
printf '1\n' >"$WORK/times.txt"
exec 4>/dev/null
flock 4 || fail "$CASE: cannot lock /dev/null"
snapshot
run_capture times.txt /dev/null
exec 4>&-
expect_status $STATUS 0
expect_unchanged

# Standard streams closed: nothing the program opens may take their numbers.
new_case case-standard-streams-closed
printf '1\n2\n3\n' >"$WORK/times.txt"
snapshot
(cd "$WORK" && timeout 300 "$CAPTURE" --times times.txt --raw frames.raw 0<&- 1>&- 2>&-)
STATUS=$? ERR=/dev/null
expect_status $STATUS 0
(($(frames_in frames.raw) == 3)) || fail "$CASE: $(frames_in frames.raw) frames, expected 3"
expect_unchanged frames.raw

# Signals, by phase: waiting for a times file that a pipe feeds slowly, and between
# frames. The program stops within moments, keeps only whole frames, and says so.
new_case case-signal-waiting-for-input
mkfifo "$WORK/times.fifo"
snapshot
start_bg "$CAPTURE" --times times.fifo --raw frames.raw
exec 3>"$WORK/times.fifo"  # returns once the program has opened it
stop_bg TERM
exec 3>&-
expect_stopped_by TERM
expect_message 'no frame was written to "frames.raw"'
expect_unchanged

new_case case-signal-reader-stalled  # OUT a FIFO this shell holds open and never reads
printf '1\n2\n' >"$WORK/times.txt"
mkfifo "$WORK/out.fifo"
exec 5<>"$WORK/out.fifo"
snapshot
start_bg "$CAPTURE" --times times.txt --raw out.fifo
writing() { grep -q pipe_write "/proc/$BG_PID/wchan" 2>/dev/null; }
wait_for writing || fail "$CASE: the capture never waited on its output"
stop_bg TERM
exec 5<&-
expect_stopped_by TERM
expect_unchanged out.fifo

new_case case-signal-between-frames
mkfifo "$WORK/times.fifo"
snapshot
start_bg "$CAPTURE" --times times.fifo --raw frames.raw
exec 3>"$WORK/times.fifo"
printf '1\n2\n3\n' >&3
wait_for size_is "$WORK/frames.raw" 768000 ||
  fail "$CASE: the three frames did not arrive"
stop_bg INT
exec 3>&-
expect_stopped_by INT
expect_message '"frames.raw" holds the 3 frames of this run'
(($(stat -c %s "$WORK/frames.raw") == 768000)) || fail "$CASE: not three whole frames"
expect_unchanged frames.raw times.fifo  # writing to a FIFO moves its time of change

note "$CASES times cases through tarn-capture passed"
