#!/usr/bin/env bash
# The module path through the real tarn-capture playing the demo: each frame's song time
# comes from the module rendered offline, as the demo hears it. --song-times writes
# those times, so the schedule each broken or unusual module gives can be checked.
#
# Usage: capture_music_test.sh TARN-CAPTURE TARN-ROBUST-FIXTURES ASSET_DIR
set -uo pipefail
CAPTURE=$(realpath "$1") FIXTURES=$(realpath "$2") ASSETS=$(realpath "$3")
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
MODULES=$META/modules
FAILING=()
mkdir -p "$MODULES" && "$FIXTURES" modules "$MODULES" || fail "cannot make the test modules"

# run_capture [OPTIONS...]: a playing capture at 10 frames a second into times.txt.
run_capture() {
  ERR=$META/$CASE.err
  (cd "$WORK" && timeout 120 "${FAILING[@]}" "$CAPTURE" --song-times times.txt --fps 10 --quiet "$@") 2>"$ERR"
  STATUS=$?
}
# times_where AWK-CONDITION: how many written song times ($1; prev is the one before,
# 0 for the first) meet it.
times_where() {
  awk "{ if ($1) n++; prev = \$1 } END { print n + 0 }" "$WORK/times.txt"
}

# Modules that cannot be loaded: status 1, a message naming the file, no output left.
for entry in "missing:No such file or directory" "empty:the file is empty" \
  "random:error loading file" "truncated-10:error loading file" \
  "truncated-96:error loading file" "directory:not a regular file" \
  "no-orders:it has no orders" "huge:it is larger than 64 MB" \
  "one-over-cap:it is larger than 64 MB" "fifo:not a regular file" "device:not a regular file" \
  "read-fails-part-way:cannot read module \"pakuri2.s3m\": Input/output error"; do
  kind=${entry%%:*}
  new_case "case-module-$kind"
  make_module_variant "$kind"
  snapshot
  [[ $kind == read-fails-part-way ]] && failing_reads pakuri2.s3m 300000
  run_capture
  FAILING=()
  expect_status $STATUS 1
  expect_message "module \"pakuri2.s3m\"" "${entry#*:}"
  expect_unchanged
done

# The real module cut inside its patterns or samples still loads and plays what is left;
# padded to exactly the size cap, it plays as it is.
for kind in truncated-2000 truncated-300000 truncated-621887 size-cap; do
  new_case "case-module-$kind"
  make_module_variant "$kind"
  snapshot
  run_capture --duration 3
  expect_status $STATUS 0
  (($(times_where 1) == 30)) || fail "$CASE: $(times_where 1) frames, expected 30"
  expect_unchanged times.txt
done

# Whole songs: every written time follows the module's orders; the capture ends after
# the first frame past order 20 or when the song ends. Each check names the frames
# that must not exist (0 of them) and those that must (at least 1).
check_song() {  # check_song MODULE NONE-WHERE SOME-WHERE
  new_case "case-module-$1"
  cp "$MODULES/$1" "$WORK/pakuri2.s3m"
  snapshot
  run_capture --duration 60
  expect_status $STATUS 0
  (($(times_where "$2") == 0)) || fail "$CASE: $(times_where "$2") frames where $2"
  (($(times_where "$3") >= 1)) || fail "$CASE: no frame where $3"
  expect_unchanged times.txt
}
check_song fast.s3m '$1 > 20.2 || $1 < prev' '$1 > 20'
check_song fast.mod '$1 > 20.2 || $1 < prev' '$1 > 20'
check_song fast.xm '$1 > 20.2 || $1 < prev' '$1 > 20'
# Six orders: the song ends after order 5 and the capture with it.
check_song few-orders.s3m '$1 >= 6 && $1 <= 20' '$1 >= 5.5'
# Order 1 jumps to order 15: orders 2 to 14 never play, the end comes as usual.
check_song jump.s3m '$1 >= 1.1 && $1 < 15' '$1 > 20'
# Order 5 jumps back to order 2: order 6 never plays. The capture ends at its
# --duration (a replayed loop) or where the song would repeat, never past the limit.
check_song loop.s3m '$1 >= 6 && $1 <= 20' '$1 >= 5'
(($(times_where 1) <= 600)) || fail "$CASE: more frames than 60 seconds hold"

note "$CASES module cases through tarn-capture passed"
