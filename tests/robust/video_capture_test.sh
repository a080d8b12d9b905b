#!/usr/bin/env bash
# A few seconds of the demo as it plays, captured to video and WAV through the real
# tarn-capture: under the asan preset, the sanitizer run over the playing capture
# (module rendering, frame timing, the encoder pipe) as well as the frame loop.
#
# Usage: video_capture_test.sh TARN-CAPTURE ASSET_DIR
set -uo pipefail
CAPTURE=$(realpath "$1") ASSETS=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
command -v ffprobe >/dev/null || fail "'ffprobe' is not installed (the ffmpeg package has it)"

new_case case-video
snapshot
ERR=$META/$CASE.err
# From 40 s on: the frames before are drawn (the title's feedback, the random draws)
# but not encoded, and the stretch written reaches the tunnel.
(cd "$WORK" && timeout 600 "$CAPTURE" --video demo.mp4 --wav demo.wav --start 40 --duration 4 \
  --fps 30 --scale 1 --quiet) 2>"$ERR"
expect_status $? 0
expect_unchanged demo.mp4 demo.wav
seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$WORK/demo.mp4")
awk -v s="$seconds" 'BEGIN { exit !(s > 3.8 && s < 4.3) }' || fail "the video lasts $seconds s, not 4"
# 4 s of 44,100 Hz 16-bit stereo after a 44-byte header, give or take one frame's sound.
wav=$(stat -c %s "$WORK/demo.wav") want=$((44 + 4 * 44100 * 4)) frame=$((44100 / 30 * 4))
((wav >= want - frame && wav <= want + frame)) || fail "the WAV holds $wav bytes, not 4 s"
note "video capture: $seconds s of video, $wav bytes of WAV"

# The enlarged picture: at an even and an odd scale (the encoder's filter differs) the video
# is the raw frames enlarged K x K, to within what the encoding loses.
for k in 2 3; do
  new_case case-video-scale-$k
  # The winter picture of the finale: sharp edges, where a blurring enlargement shows.
  (cd "$WORK" && timeout 600 "$CAPTURE" --video scaled.mp4 --raw frames.raw --from 19.6 \
    --to 19.65 --fps 30 --scale $k --quiet) 2>"$META/$CASE.err"
  expect_status $? 0
  size=$(ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=p=0 \
    "$WORK/scaled.mp4")
  [[ $size == "$((320 * k)),$((200 * k))" ]] || fail "scale $k: the video is $size"
  psnr=$(ffmpeg -v info -nostats -i "$WORK/scaled.mp4" -f rawvideo -pix_fmt bgr0 \
    -video_size 320x200 -framerate 30 -i "$WORK/frames.raw" -lavfi \
    "[1:v]scale=iw*$k:ih*$k:flags=neighbor,format=yuv420p[ref];[0:v]format=yuv420p[v];[v][ref]psnr" \
    -f null - 2>&1 | sed -n 's/.*PSNR .* average:\([0-9.inf]*\).*/\1/p')
  awk -v p="$psnr" 'BEGIN { exit !(p == "inf" || p + 0 > 40) }' ||
    fail "scale $k: the video is not the frames enlarged (PSNR '$psnr' dB)"
  note "video at scale $k: ${size/,/x}, PSNR $psnr dB against the enlarged frames"
done
