#!/usr/bin/env bash
# End-to-end test of the desktop demo on a private X server: what only the platform
# shows. The start-up question is answered No (a window) or Yes (full screen); the frames
# must reach the screen; Escape ends the demo with exit code 0; tarn.log holds the set-up
# lines in order. Bad input and missing devices are tests/robust's.
# Usage: desktop_e2e.sh CASE TARN ASSET_DIR
#   CASE: windowed | fullscreen
set -uo pipefail
case_name=$1 TARN=$(realpath "$2") ASSETS=$(realpath "$3")
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../robust/lib.sh"
source "$here/../robust/tarn_lib.sh"

require_x_tools

# Fraction (0..1) of pixels brighter than black in a WxH+X+Y part of the screen.
lit_fraction() {
  import -window root "$META/screen.png" 2>/dev/null || return 1
  convert "$META/screen.png" -crop "$1" +repage -colorspace Gray -threshold 2% \
    -format '%[fx:mean]' info:
}

# Takes screenshots (up to 20 s) until at least 1% of the region $1 is lit.
expect_frames_in() {
  local lit=
  for _ in $(seq 40); do
    tarn_running || fail "$CASE: tarn ended before its frames were seen; stderr: $(cat "$ERR")"
    lit=$(lit_fraction "$1") && awk -v l="$lit" 'BEGIN { exit !(l >= 0.01) }' && return 0
    sleep 0.5
  done
  fail "$CASE: no frames reached the screen in $1 (lit fraction ${lit:-none})"
}

window_region() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { printf "%dx%d+%d+%d\n", w, h, x, y }'
}

# The renderer may replace the first window it is given, so the demo's window is looked
# up only once tarn.log says the set-up has ended. Prints its id.
demo_window() {
  for _ in $(seq 200); do
    grep -q "video interface creation ends" "$WORK/tarn.log" 2>/dev/null && break
    tarn_running || fail "$CASE: tarn ended during its set-up; stderr: $(cat "$ERR")"
    sleep 0.1
  done
  wait_window "win32 kestro" 20 || fail "$CASE: the demo's window did not appear"
}

# Escape to the demo's window, again every 3 s while it runs (as a person would press
# it again); then the exit code must be 0.
escape_demo() {
  press_until_ended "win32 kestro" Escape
  wait_tarn 5
  expect_status $STATUS 0
}

# tarn.log: the first line, time-stamped lines holding each expected text in this order,
# and the closing line.
check_log() {
  local log=$WORK/tarn.log
  [[ -f $log ]] || fail "$CASE: no tarn.log"
  [[ $(head -n 1 "$log") == "logfile starts." ]] || fail "$CASE: first line is not 'logfile starts.'"
  [[ $(tail -n 1 "$log") == "every logfile,sadly,ends." ]] || fail "$CASE: last line is not the closing line"
  sed '1d;$d' "$log" | grep -qvE '^\[ *[0-9]+\.[0-9]{4}\] ' && fail "$CASE: a set-up line lacks its time stamp"
  local line=0 want n
  for want in "$@"; do
    n=$(awk -v from="$line" -v text="$want" 'NR > from && index($0, text) { print NR; exit }' "$log")
    [[ -n $n ]] || fail "$CASE: log line '$want' missing or out of order: $(cat "$log")"
    line=$n
  done
}

setup_lines=("building LUT for 16->32bit conversion..." "done..." "video interface creation starts...")

start_x 24 1280x1024
new_case "case-$case_name"
case $case_name in
  windowed)
    start_tarn
    win=$(demo_window) || exit 1
    region=$(window_region "$win")
    [[ $region == 960x600+160+212 ]] || fail "$CASE: window is $region, expected 3x the frame, centred"
    expect_frames_in "$region"
    escape_demo
    check_log "${setup_lines[@]}" "creating window (tm)..." "done..." "window positioned..." \
      "video interface creation ends..." "audio device opened (dummy" "module pakuri2.s3m loaded..."
    ;;
  fullscreen)
    ANSWER=Return start_tarn
    win=$(demo_window) || exit 1
    region=$(window_region "$win")
    [[ $region == 1280x1024+0+0 ]] || fail "$CASE: full-screen window is $region, not the desktop"
    expect_frames_in 1280x800+0+112  # the picture, aspect kept
    bars=$(lit_fraction 1280x100+0+0) || fail "$CASE: no screenshot"
    [[ $bars == 0 ]] || fail "$CASE: the bar above the picture is not black ($bars lit)"
    escape_demo
    check_log "${setup_lines[@]}" "creating fullscreen window..." "picture 1280x800 (4x) at 0,112..." \
      "video interface creation ends..." "audio device opened (dummy"
    grep -q "creating window (tm)" "$WORK/tarn.log" && fail "$CASE: full screen logged the window lines"
    ;;
  *) fail "unknown case '$case_name'" ;;
esac
note "ok: $case_name"
