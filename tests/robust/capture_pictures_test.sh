#!/usr/bin/env bash
# Every picture file broken every way, through the real tarn-capture --times (the same
# loader and frame loop as the demo). Frames every quarter order from 0 to 20.5 show
# every picture at least once, so a picture the program really read differently shows
# as different frames.
#
# Usage: capture_pictures_test.sh TARN-CAPTURE TARN-ROBUST-FIXTURES ASSET_DIR
set -uo pipefail
CAPTURE=$(realpath "$1") FIXTURES=$(realpath "$2") ASSETS=$(realpath "$3")
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

awk 'BEGIN { for (k = 0; k <= 82; ++k) printf "%.4f\n", k / 4 }' >"$META/times.txt"
PICTURES=(qol-lumo.tga zeb-lumo.tga joulua.tga code.tga music.tga graphics.tga design.tga
  naamake2.tga tu_uhh.tga tu_hhu.tga)

# run_capture [PREFIX...]: one --times run in $WORK; sets STATUS, ERR and FRAMES (a digest).
run_capture() {
  ERR=$META/$CASE.err
  (cd "$WORK" && timeout 120 "$@" "$CAPTURE" --times "$META/times.txt" --raw frames.raw) 2>"$ERR"
  STATUS=$?
  FRAMES=$([[ -f $WORK/frames.raw ]] && md5sum <"$WORK/frames.raw")
  rm -f "$WORK/frames.raw"
}

# The frames of a good picture set whose one file has its last pixel at index 0.
frames_with_last_pixel_0() {
  local saved_case=$CASE saved_work=$WORK saved_err=$ERR
  new_case "case-$1-reference"
  printf '\0' | dd of="$WORK/$1" bs=1 seek=64785 conv=notrunc status=none
  run_capture
  expect_status $STATUS 0
  rm -rf "$WORK"
  CASE=$saved_case WORK=$saved_work ERR=$saved_err
  echo "$FRAMES"
}

new_case case-baseline
run_capture
expect_status $STATUS 0
BASELINE=$FRAMES
[[ -n $BASELINE ]] || fail "the baseline capture wrote no frames"

# Outcome of each kind: "same" frames as the good file, "other" frames, the frames of the
# good file with its last pixel set to index 0 ("last-pixel-0"), or a stop with exit
# status 1 and a message naming the file ("stop:REASON").
OUTCOMES=(
  "missing stop:No such file or directory"
  "empty other"
  "100-bytes other"
  "64785-bytes last-pixel-0"
  "64786-bytes same"
  "10-MB same"
  "directory stop:not a regular file"
  "fifo stop:not a regular file"
  "device stop:not a regular file"
  "unreadable stop:Permission denied"
  "read-fails-part-way stop:cannot read picture"
  "image-id other"
  "colormap16 other"
  "rle other"
  "640x480 other"
  "bottom-left other"
  "origin-flag same"
)

for picture in "${PICTURES[@]}"; do
  for entry in "${OUTCOMES[@]}"; do
    kind=${entry%% *} outcome=${entry#* }
    prefix=()
    if [[ $kind == unreadable ]]; then
      if [[ -n $AS_USER_SKIP ]]; then
        note "SKIP $picture unreadable: $AS_USER_SKIP"
        continue
      fi
      prefix=("${AS_USER[@]}")
    fi
    if [[ $kind == read-fails-part-way ]]; then  # an I/O error in the middle of the pixels
      failing_reads "$picture" 30000
      prefix=("${FAILING[@]}")
    fi
    new_case "case-$picture-$kind"
    make_picture_variant "$kind" "$picture"
    snapshot
    run_capture "${prefix[@]}"
    case $outcome in
      stop:*)
        expect_status $STATUS 1
        expect_message "picture \"$picture\"" "${outcome#stop:}"
        [[ -z $FRAMES ]] || fail "$CASE: frames were written after the stop"
        ;;
      same | other | last-pixel-0)
        expect_status $STATUS 0
        expect_quiet
        want=$BASELINE
        [[ $outcome == last-pixel-0 ]] && want=$(frames_with_last_pixel_0 "$picture")
        if [[ $outcome == other ]]; then
          [[ $FRAMES != "$want" ]] || fail "$CASE: the frames are those of the good file"
        else
          [[ $FRAMES == "$want" ]] || fail "$CASE: the frames differ from the expected ones"
        fi
        ;;
    esac
    expect_unchanged frames.raw
    rm -rf "$WORK"  # keep the disk use of the run small
  done
done
note "$CASES picture cases through tarn-capture passed"
