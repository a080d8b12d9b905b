#!/usr/bin/env bash
# The playing capture's outputs and options given hostile values: two outputs on one
# file, numbers at the edge of the range, the span in orders, closed standard streams,
# a signal in each slow phase (pre-rendering the song, an encoder that stops reading,
# PNGs being written), and temporary files that cannot be made.
#
# Usage: capture_outputs_test.sh TARN-CAPTURE TARN-ROBUST-FIXTURES ASSET_DIR
set -uo pipefail
CAPTURE=$(realpath "$1") FIXTURES=$(realpath "$2") ASSETS=$(realpath "$3")
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
MODULES=$META/modules
mkdir -p "$MODULES" && "$FIXTURES" modules "$MODULES" || fail "cannot make the test modules"

run_capture() {  # run_capture ARGS...: sets STATUS and ERR
  ERR=$META/$CASE.err
  (cd "$WORK" && timeout 600 "$CAPTURE" --quiet "$@") 2>"$ERR"
  STATUS=$?
}
lines_where() { awk "{ if ($1) n++ } END { print n + 0 }" "$2"; }

# Two outputs on one file, or an output that is one of the capture's own inputs, however
# spelled: refused before any work (status 2, one line), the inputs kept as they were.
while IFS='|' read -r name args message; do
  new_case "case-same-path-$name"
  mkdir "$WORK/sub"
  echo 1 >"$WORK/times.txt"
  : >"$WORK/existing.raw" && ln -s existing.raw "$WORK/link.raw"
  ln -s pakuri2.s3m "$WORK/song-link"
  snapshot
  read -ra argv <<<"$args"
  run_capture "${argv[@]}"
  expect_status $STATUS 2
  expect_message "$message" "; see --help"
  (($(wc -l <"$ERR") == 1)) || fail "$CASE: more than one line: $(cat "$ERR")"
  expect_unchanged
done <<'CASES'
raw-wav|--raw out.raw --wav out.raw|name the same file
video-raw|--video out.mp4 --raw out.mp4|name the same file
spelled-two-ways|--raw sub/../out.raw --song-times ./out.raw|name the same file
png-dir-raw|--png-dir frames --raw frames|name the same file
through-a-link|--raw link.raw --wav existing.raw|name the same file
times-is-the-output|--times times.txt --raw ./times.txt|name the same file
output-is-the-module|--wav pakuri2.s3m|which is pakuri2.s3m, the module
module-spelled-two-ways|--song-times sub/../pakuri2.s3m|which is pakuri2.s3m, the module
module-through-a-link|--raw song-link|which is pakuri2.s3m, the module
output-is-a-picture|--png-dir frames --contact-sheet ./code.tga|which is code.tga, a picture
picture-in-times-mode|--times times.txt --raw tu_hhu.tga|which is tu_hhu.tga, a picture
CASES

# A bad option: one line naming it and "see --help" (the usage is not reprinted), exit 2.
while IFS='|' read -r name args message; do
  new_case "case-option-$name"
  snapshot
  read -ra argv <<<"$args"
  run_capture "${argv[@]}"
  expect_status $STATUS 2
  expect_message "tarn-capture: $message; see --help"
  (($(wc -l <"$ERR") == 1)) || fail "$CASE: more than one line: $(cat "$ERR")"
  expect_unchanged
done <<'CASES'
unknown|--frobnicate|unknown option '--frobnicate'
bad-number|--raw r --fps 0|--fps wants a whole number from 1 to 1000, not '0'
both-spans|--raw r --from 2 --start 1|give the span in seconds (--start, --duration) or in orders (--from, --to), not both
CASES

new_case case-same-path-dev-null  # every output may be thrown away
snapshot
run_capture --raw /dev/null --wav /dev/null --song-times /dev/null --duration 0.5
expect_status $STATUS 0
expect_unchanged

# Numbers at the edge: a duration beyond any demo is "to the end"; a start beyond it is
# past the end, named; no conversion of such a number is undefined (the sanitizer run).
new_case case-huge-duration
snapshot
run_capture --song-times all.txt --start 150 --duration 1e300 --fps 10
expect_status $STATUS 0
run_capture --song-times rest.txt --start 150 --fps 10
expect_status $STATUS 0
cmp -s "$WORK/all.txt" "$WORK/rest.txt" || fail "$CASE: --duration 1e300 is not to the end"
expect_unchanged all.txt rest.txt

while IFS='|' read -r name args message; do
  new_case "case-span-$name"
  snapshot
  read -ra argv <<<"$args"
  run_capture --song-times times.txt --fps 10 "${argv[@]}"
  expect_status $STATUS 1
  expect_message "$message"
  expect_unchanged
done <<'CASES'
start-beyond-any-demo|--start 1e300|--start 1e+300 s is past the end of the demo
from-past-the-end|--from 25|--from 25.000 is past the end of the demo
no-frame-in-orders|--from 14 --to 14.001|--from 14.000 --to 14.001 holds no frame at 10 fps
CASES

# The span in orders: the frames whose song time lies in [14, 18), the spheres.
new_case case-span-in-orders
snapshot
run_capture --song-times spheres.txt --from 14 --to 18 --fps 10
expect_status $STATUS 0
run_capture --song-times whole.txt --fps 10
expect_status $STATUS 0
want=$(lines_where '$1 >= 14 && $1 < 18' "$WORK/whole.txt")
((want > 0)) && [[ $(lines_where '$1 >= 14 && $1 < 18' "$WORK/spheres.txt") == "$want" ]] &&
  [[ $(wc -l <"$WORK/spheres.txt") == "$want" ]] ||
  fail "$CASE: $(wc -l <"$WORK/spheres.txt") frames written, $want frames lie in [14, 18)"
expect_unchanged spheres.txt whole.txt

# Standard streams closed: the progress report (on) must not land in an output that took
# descriptor 2.
new_case case-standard-streams-closed
snapshot
(cd "$WORK" && timeout 600 "$CAPTURE" --raw frames.raw --fps 10 --duration 2 0<&- 1>&- 2>&-)
STATUS=$? ERR=/dev/null
expect_status $STATUS 0
size_is "$WORK/frames.raw" $((20 * 256000)) ||
  fail "$CASE: frames.raw holds $(stat -c %s "$WORK/frames.raw") bytes, not 20 frames"
expect_unchanged frames.raw

# Standard error on a broken pipe (its reader gone): the progress report and a message
# fail to be said, but the capture neither dies of it nor changes its result.
new_case case-standard-error-broken
snapshot
(cd "$WORK" && broken_stderr timeout 600 "$CAPTURE" --raw frames.raw --fps 10 --duration 2)
STATUS=$? ERR=/dev/null
expect_status $STATUS 0
size_is "$WORK/frames.raw" $((20 * 256000)) || fail "$CASE: frames.raw is not 20 frames"
(cd "$WORK" && broken_stderr timeout 600 "$CAPTURE" --raw no/such/dir/frames.raw --duration 2)
STATUS=$?
expect_status $STATUS 1
expect_unchanged frames.raw

# Signals, by phase; every signal a terminal or a supervisor sends to stop a program
# (a hang-up, Ctrl-\, Ctrl-C, kill) is handled alike. Pre-rendering a song of seven hours
# (the capture waits for a start at 3,000 s): the outputs' temporary files exist by then,
# and must all go.
for signal in TERM HUP QUIT; do
  new_case "case-signal-$signal-pre-rendering"
  cp "$MODULES/slow.s3m" "$WORK/pakuri2.s3m"
  snapshot
  start_bg "$CAPTURE" --wav out.wav --raw out.raw --start 3000 --quiet
  # The working files are unnamed (O_TMPFILE): they show only among the capture's descriptors.
  temporaries() { find "/proc/$BG_PID/fd" -lname "$WORK/*(deleted)" 2>/dev/null | grep -q .; }
  wait_for temporaries || fail "$CASE: the outputs were never opened; stderr: $(cat "$ERR")"
  stop_bg $signal
  expect_stopped_by $signal
  expect_message "interrupted: no output was written"
  expect_unchanged
done

# The outputs' folder moved away while the capture pre-renders, a new folder made in its
# place, then the capture stopped: the named working files of --video (ffmpeg opens them
# by path) are removed from where the folder is now; neither folder keeps anything.
if command -v ffmpeg >/dev/null; then
  new_case case-folder-moved-during-capture
  cp "$MODULES/slow.s3m" "$WORK/pakuri2.s3m"
  mkdir "$WORK/out"
  snapshot
  start_bg "$CAPTURE" --video out/demo.mp4 --raw out/frames.raw --start 3000 --quiet
  working() { compgen -G "$WORK/out/.tarn-*" >/dev/null; }
  wait_for working || fail "$CASE: the outputs were never opened; stderr: $(cat "$ERR")"
  mv "$WORK/out" "$WORK/moved" && mkdir "$WORK/out"
  stop_bg TERM
  expect_stopped_by TERM
  [[ -z $(ls -A "$WORK/moved") && -z $(ls -A "$WORK/out") ]] ||
    fail "$CASE: left behind: moved/ $(ls -A "$WORK/moved"), out/ $(ls -A "$WORK/out")"
  expect_unchanged out moved
fi

# Outputs at the edges of naming: names of 255 bytes (the most a file system takes), and
# an output that is a link, which writes the file it points to and stays a link.
new_case case-long-names-and-links
long=$(printf 'n%.0s' {1..255})
mkdir "$WORK/elsewhere"
: >"$WORK/elsewhere/frames.raw" && ln -s elsewhere/frames.raw "$WORK/link.raw"
snapshot
run_capture --raw "$long" --song-times "${long:0:251}.txt" --wav link.raw --fps 10 --duration 0.5
expect_status $STATUS 0
size_is "$WORK/$long" $((5 * 256000)) || fail "$CASE: the long-named output is not 5 frames"
(($(wc -l <"$WORK/${long:0:251}.txt") == 5)) || fail "$CASE: the long-named song times are not 5 lines"
[[ -L $WORK/link.raw && $(head -c 4 "$WORK/elsewhere/frames.raw") == RIFF ]] ||
  fail "$CASE: the link was not written through to its file"
expect_unchanged "$long" "${long:0:251}.txt" elsewhere

# An encoder that stops reading (a stand-in ffmpeg that sleeps): the capture waits on the
# pipe, and a signal must still end it, the encoder with it. A hang-up is sent to the
# capture alone (as when only it is in the terminal's session): the encoder must not
# outlive it.
if command -v ffmpeg >/dev/null; then
  mkdir -p "$META/stalled-bin"
  printf '#!/bin/sh\necho $$ >"%s"\nexec sleep 600\n' "$META/stalled.pid" >"$META/stalled-bin/ffmpeg"
  chmod +x "$META/stalled-bin/ffmpeg"
  for signal in INT HUP QUIT; do
    new_case "case-signal-$signal-encoder-stalled"
    rm -f "$META/stalled.pid"
    snapshot
    start_bg env PATH="$META/stalled-bin:$PATH" "$CAPTURE" --video out.mp4 --duration 20 --quiet
    wait_for test -s "$META/stalled.pid" || fail "$CASE: the encoder was never started"
    stop_bg $signal
    expect_stopped_by $signal
    expect_message "interrupted: no output was written"
    ! kill -0 "$(cat "$META/stalled.pid")" 2>/dev/null || fail "$CASE: the encoder was left running"
    expect_unchanged
  done

  # The real encoder at work when the terminal hangs up: it goes with the capture, and
  # neither the video nor its working files stay.
  new_case case-signal-HUP-while-encoding
  snapshot
  start_bg "$CAPTURE" --video out.mp4 --duration 30 --quiet
  encoding() { pgrep -P "$BG_PID" -x ffmpeg >/dev/null; }
  wait_for encoding || fail "$CASE: the encoder was never started; stderr: $(cat "$ERR")"
  encoder=$(pgrep -P "$BG_PID" -x ffmpeg)
  stop_bg HUP
  expect_stopped_by HUP
  ! kill -0 "$encoder" 2>/dev/null || fail "$CASE: the encoder was left running"
  expect_unchanged
else
  note "SKIP stalled encoder: no ffmpeg"
fi

# A file-size limit (ulimit -f, 1 MB) would kill the capture with SIGXFSZ in the middle of
# a write and leave its working files: the write fails instead, said, and nothing stays.
while IFS='|' read -r name args; do
  new_case "case-file-size-limit-$name"
  snapshot
  read -ra argv <<<"$args"
  ERR=$META/$CASE.err
  (cd "$WORK" && ulimit -f 1024 && exec timeout 600 "$CAPTURE" --quiet "${argv[@]}") 2>"$ERR"
  expect_status $? 1
  expect_message "cannot write \"out.$name\"" "File too large"
  expect_unchanged
done <<'CASES'
raw|--raw out.raw --duration 2 --fps 10
wav|--wav out.wav --duration 20
CASES

# An output that is a FIFO no program reads: the capture waits for a reader without
# blocking in open (it says so), and a stop signal ends the wait, in both modes.
while IFS='|' read -r name signal args; do
  new_case "case-signal-$signal-opening-fifo-$name"
  mkfifo "$WORK/out.fifo"
  echo 1 >"$WORK/times.txt"
  snapshot
  read -ra argv <<<"$args"
  start_bg "$CAPTURE" "${argv[@]}"
  waiting() { grep -qF 'waiting for a program to read "out.fifo"' "$ERR"; }
  wait_for waiting || fail "$CASE: the capture never said it waits; stderr: $(cat "$ERR")"
  stop_bg $signal
  expect_stopped_by $signal
  expect_unchanged
done <<'CASES'
playing|TERM|--raw out.fifo --quiet
playing|HUP|--wav out.fifo --quiet
times|INT|--times times.txt --raw out.fifo
CASES

# Out of memory: under an address-space limit (ulimit -v) that fails an allocation or a
# thread's start at some point of the set-up or the look-ahead, the capture ends with one
# line about memory and exit 1 (or, given enough, succeeds), never an abort, a hang or a
# working file left behind. The sanitizers reserve terabytes of address space: skipped there.
if ldd "$CAPTURE" 2>/dev/null | grep -q libasan; then
  note "SKIP out of memory: the sanitizer build cannot run under an address-space limit"
else
  for limit in 100000 400000 800000 1200000; do
    for outputs in "--raw out.raw" "--wav out.wav"; do
      new_case "case-out-of-memory-$limit-${outputs%% *}"
      snapshot
      read -ra argv <<<"$outputs"
      ERR=$META/$CASE.err
      (cd "$WORK" && ulimit -v $limit && exec timeout -k 5 120 "$CAPTURE" --quiet --duration 3 "${argv[@]}") 2>"$ERR"
      STATUS=$?
      if ((STATUS == 0)); then
        expect_unchanged "${argv[1]}"
        continue
      fi
      expect_status $STATUS 1
      expect_message "memory"
      (($(wc -l <"$ERR") == 1)) || fail "$CASE: more than one line: $(cat "$ERR")"
      expect_unchanged
    done
  done
fi

# An output whose reader stalls (a FIFO this shell holds open and never reads): the
# capture waits in the write, and a signal must still end it.
new_case case-signal-reader-stalled
mkfifo "$WORK/out.fifo"
exec 5<>"$WORK/out.fifo"
snapshot
start_bg "$CAPTURE" --raw out.fifo --quiet
writing() { grep -qE 'pipe_write|poll' "/proc/$BG_PID/wchan" 2>/dev/null; }  # waits in poll
wait_for writing || fail "$CASE: the capture never waited on its output"
stop_bg TERM
exec 5<&-
expect_stopped_by TERM
expect_unchanged out.fifo

# PNGs being written: those written stay (each one whole), and the message says which.
new_case case-signal-writing-pngs
snapshot
start_bg "$CAPTURE" --png-dir frames --fps 10 --quiet
three_pngs() { (($(compgen -G "$WORK/frames/frame_*.png" | wc -l) >= 3)); }
wait_for three_pngs || fail "$CASE: no PNGs appeared; stderr: $(cat "$ERR")"
stop_bg INT
expect_stopped_by INT
count=$(compgen -G "$WORK/frames/frame_*.png" | wc -l)
expect_message "\"frames\" holds the $count PNG frames written (frame_000000.png to"
[[ -z $(ls -A "$WORK/frames" | grep -v '^frame_[0-9]*\.png$') ]] ||
  fail "$CASE: unfinished files in frames/: $(ls -A "$WORK/frames")"
for png in "$WORK"/frames/frame_*.png; do
  [[ $(head -c 8 "$png" | od -An -tx1 | tr -d ' ') == 89504e470d0a1a0a ]] || fail "$CASE: $png is not whole"
done
expect_unchanged frames

# A PNG folder that holds frames of another capture: refused by name, or cleared of its
# frames (and nothing else) when asked, and said; a dangling link is named as such.
while IFS='|' read -r name args status message; do
  new_case "case-png-dir-$name"
  mkdir "$WORK/frames"
  for k in 0 1 2 3 4 5 6 7 8 9; do echo stale >"$WORK/frames/frame_00000$k.png"; done
  echo "the user's" >"$WORK/frames/notes.txt"
  ln -s missing "$WORK/dangling"
  snapshot
  read -ra argv <<<"$args"
  run_capture --fps 10 --duration 0.3 "${argv[@]}"
  expect_status $STATUS "$status"
  expect_message "$message"
  if ((status == 0)); then
    [[ $(ls "$WORK/frames" | tr '\n' ' ') == "frame_000000.png frame_000001.png frame_000002.png notes.txt " ]] ||
      fail "$CASE: frames/ holds $(ls "$WORK/frames")"
    ! grep -q stale "$WORK"/frames/frame_*.png || fail "$CASE: a stale frame is left"
    expect_unchanged frames
  else
    expect_unchanged
  fi
done <<'CASES'
holds-frames|--png-dir frames|1|"frames" already holds 10 frames (frame_000000.png to frame_000009.png), of another capture
cleared|--png-dir frames --clear-png-dir|0|removed the 10 frames of an earlier capture from "frames"
dangling-link|--png-dir dangling|1|it is a link to "missing", which does not exist
CASES

# The encoder's word is checked, not trusted (stand-in ffmpegs): a video missing, empty or
# not an MP4 after an exit 0 is an error; one that ends at once is named as such, not as
# a broken pipe; its words reach the message on one line, cut to a few lines, with no
# byte a terminal would act on. Exit 1 and nothing left each time.
if command -v ffmpeg >/dev/null; then
  stand_in() {  # stand_in NAME BODY: an ffmpeg whose last argument is file:OUT
    mkdir -p "$META/$1-bin"
    printf '#!/bin/bash\nout=${@: -1}; out=${out#file:}\n%s\n' "$2" >"$META/$1-bin/ffmpeg"
    chmod +x "$META/$1-bin/ffmpeg"
  }
  stand_in missing 'cat >/dev/null; rm -f "$out"; exit 0'
  stand_in empty 'cat >/dev/null; : >"$out"; exit 0'
  stand_in not-mp4 'cat >/dev/null; printf "garbage\\033[31m" >"$out"; exit 0'
  stand_in ends-at-once 'exit 0'
  stand_in noisy 'for i in $(seq 50); do printf "line %d \\033[2J\\a\\xff %0300d\\n" $i 0 >&2; done; exit 1'
  while IFS='|' read -r name message; do
    new_case "case-encoder-$name"
    snapshot
    ERR=$META/$CASE.err
    (cd "$WORK" && PATH="$META/$name-bin:$PATH" timeout 600 "$CAPTURE" --quiet --video out.mp4 --duration 1) 2>"$ERR"
    STATUS=$?
    expect_status $STATUS 1
    expect_message "cannot write \"out.mp4\": " "$message"
    (($(wc -l <"$ERR") == 1)) || fail "$CASE: more than one line: $(cat "$ERR")"
    ! LC_ALL=C grep -q $'[\x01-\x1f\x7f\xff]' "$ERR" || fail "$CASE: raw control bytes relayed: $(cat -v "$ERR")"
    expect_unchanged
  done <<'CASES'
missing|ffmpeg reported success, but no video was written
empty|ffmpeg reported success, but the video it wrote is empty
not-mp4|ffmpeg reported success, but the video it wrote is not an MP4 file (it begins "garbage\x1b[31m")
ends-at-once|ffmpeg stopped taking frames: it ended (exit status 0) before the last frame
noisy|ffmpeg failed with exit status 1 (ffmpeg: ...; line 47 \x1b[2J\x07\xff 000
CASES
  (($(grep -o 'line [0-9]*' "$META/case-encoder-noisy.err" | wc -l) == 4)) ||
    fail "case-encoder-noisy: not the last four lines: $(cat "$META/case-encoder-noisy.err")"
fi

# A device output goes through a temporary file elsewhere: when that cannot be made, the
# message names the directory, not the device.
if command -v ffmpeg >/dev/null; then
  new_case case-temporary-directory-unusable
  snapshot
  (cd "$WORK" && TMPDIR=/proc timeout 600 "$CAPTURE" --video /dev/null --duration 0.5 --quiet) \
    2>"$META/$CASE.err"
  STATUS=$? ERR=$META/$CASE.err
  expect_status $STATUS 1
  expect_message 'cannot write "/dev/null": cannot make its temporary file in "/proc"'
  expect_unchanged
fi

# A full file system under --video: the message names the video the user gave, never the
# sound track's temporary file; nothing is left behind.
probe=$META/mount-probe
mkdir -p "$probe"
if [[ $(id -u) != 0 ]]; then
  note "SKIP full file system for --video: needs root to mount a small tmpfs"
elif ! mount -t tmpfs -o size=64k tmpfs "$probe" 2>"$META/mount.err"; then
  note "SKIP full file system for --video: cannot mount a tmpfs ($(cat "$META/mount.err"))"
elif umount "$probe" && command -v ffmpeg >/dev/null; then
  small_disk() {  # small_disk SIZE: a new case's $WORK/small is a tmpfs of that size
    mkdir "$WORK/small"
    mount -t tmpfs -o size="$1" tmpfs "$WORK/small" || fail "$CASE: cannot mount a tmpfs"
    on_exit "umount '$WORK/small' 2>/dev/null"
    snapshot
  }
  new_case case-video-on-a-full-disk
  small_disk 1m
  run_capture --video small/out.mp4 --duration 20
  expect_status $STATUS 1
  expect_message 'cannot write "small/out.mp4" (its sound track' "No space left on device"
  ! grep -q "sound.wav" "$ERR" || fail "$CASE: the message names the internal file: $(cat "$ERR")"
  [[ -z $(ls -A "$WORK/small") ]] || fail "$CASE: left behind: $(ls -A "$WORK/small")"
  expect_unchanged small  # the mount point's own times move with its use

  # Room for the sound but not the video: ffmpeg's own words, with the user's name in
  # place of the temporary file it was writing.
  new_case case-video-on-a-nearly-full-disk
  small_disk 6m
  run_capture --video small/out.mp4 --duration 20
  expect_status $STATUS 1
  expect_message 'cannot write "small/out.mp4": ffmpeg' "No space left on device"
  ! grep -q "\.tmp-" "$ERR" || fail "$CASE: the message names a temporary file: $(cat "$ERR")"
  [[ -z $(ls -A "$WORK/small") ]] || fail "$CASE: left behind: $(ls -A "$WORK/small")"
  expect_unchanged small
fi

note "$CASES output and signal cases through tarn-capture passed"
