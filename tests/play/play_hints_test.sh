#!/usr/bin/env bash
# scripts/play's hints, each one tried as a user would: with no display it suggests a
# video capture, and that command makes the video; with a display but no sound device
# it suggests SDL's dummy audio driver, and with it the demo plays (and Escape ends it).
# Usage: play_hints_test.sh SOURCE_DIR TARN TARN_CAPTURE ASSET_DIR WORK_DIR
set -uo pipefail
src=$1 tarn=$2 capture=$3 assets=$4 work=$5
fail() { echo "FAIL: $*" >&2; [[ -f $work/err.txt ]] && sed 's/^/  err| /' "$work/err.txt" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/../x11_helpers.sh"
# press TITLE KEY: the key to that window, again while it stays open.
press() {
  press_key "$1" "$2" 30
  case $? in
    1) fail "no window \"$1\"" ;;
    2) fail "\"$1\" stayed open after ten presses of $2" ;;
  esac
}
wait_exit() {  # sets status; fails if the demo is still running after 60 s
  local i
  for ((i = 0; i < 600; i++)); do tarn_running || break; sleep 0.1; done
  tarn_running && { kill "$TARN_PID"; fail "scripts/run-demo did not end"; }
  wait "$TARN_PID"; status=$?
}
start_demo() {  # start_demo ENV...: scripts/run-demo on our build, in the background
  (exec env "$@" "$src/scripts/run-demo" "$build") >"$work/out.txt" 2>"$work/err.txt" &
  TARN_PID=$!
}

# A build directory of our own: the programs linked in, the pictures and music copied.
rm -rf "$work" && mkdir -p "$work/build/run" || fail "cannot make $work"
ln -s "$tarn" "$work/build/tarn" && ln -s "$capture" "$work/build/tarn-capture"
cp "$assets"/*.tga "$assets"/pakuri2.s3m "$work/build/run/" || fail "no assets in $assets"
build=$work/build

for display in none :987; do
  if [[ $display == none ]]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$src/scripts/run-demo" "$build" 2>"$work/err.txt"
  else
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=$display "$src/scripts/run-demo" "$build" \
      >/dev/null 2>"$work/err.txt"
  fi
  status=$?
  [[ $status == 1 ]] || fail "display $display: exit status $status, expected 1"
  grep -q "xvfb-run" <(grep '^play:' -A3 "$work/err.txt") && fail "play suggests xvfb-run, whose question no one can answer"
  line=$(grep -- '--video' "$work/err.txt" | grep -v '^tarn:' | sed 's/^ *//')
  [[ $line == "cd $build/run && ../tarn-capture --video tarn.mp4 --video-quality small" ]] ||
    fail "display $display: the hint's command is '$line'"
done
# The suggested command works as given (here cut to half a second of the demo).
(eval "$line --duration 0.5 --quiet") >"$work/capture.txt" 2>&1 ||
  { cat "$work/capture.txt" >&2; fail "the suggested capture failed"; }
[[ -s $build/run/tarn.mp4 ]] || fail "the suggested capture wrote no $build/run/tarn.mp4"
for tool in Xvfb xwininfo xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup)"
done

# A private X server, started as every display of the tests is.
TARN_PID= XVFB_PID=
trap 'kill $TARN_PID $XVFB_PID 2>/dev/null' EXIT
start_xvfb 24 1280x1024 "$work"

# A display, but no sound device: the demo says so and shows "Can't init bass"; then
# play suggests the dummy driver.
start_demo SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/nonexistent/dir/audio.raw
press question Escape
press Error Return
wait_exit
[[ $status == 0 ]] || fail "no sound: exit status $status, expected 0"
grep -qx "  SDL_AUDIODRIVER=dummy scripts/play" "$work/err.txt" || fail "no sound: no dummy-driver hint"
grep -q -- "--video" <(grep '^play:' -A3 "$work/err.txt") && fail "no sound: a display hint too"

# The hint works: with the dummy driver the demo plays until Escape, and play adds nothing.
# The renderer may replace the first window it is given: the demo's window is looked up
# once tarn.log says the set-up has ended; Escape again while the demo runs.
rm -f "$build/run/tarn.log"  # the run before's
start_demo SDL_AUDIODRIVER=dummy
press question Escape
for _ in $(seq 300); do
  grep -q "video interface creation ends" "$build/run/tarn.log" 2>/dev/null && break
  tarn_running || fail "dummy audio: the demo ended during its set-up"
  sleep 0.1
done
wait_window "win32 kestro" 30 >/dev/null || fail "dummy audio: the demo's window did not appear"
press_until_ended "win32 kestro" Escape
wait_exit
[[ $status == 0 ]] || fail "dummy audio: exit status $status, expected 0"
grep -q '^play:' "$work/err.txt" && fail "dummy audio: play gave a hint though the demo played"
echo "ok: play hints"
