#!/usr/bin/env bash
# End-to-end test of the desktop demo in a real X server (Xvfb).
# Usage: desktop_e2e.sh CASE TARN ASSET_DIR WORK_DIR
#   CASE: windowed | fullscreen | no_audio | no_module | no_picture | no_display
# Each case runs the real tarn in a fresh copy of the generated assets, answers the
# start-up question with xdotool, and checks the screen, the exit code and tarn.log.
set -uo pipefail
case_name=$1 tarn=$2 assets=$3 work=$4

fail() { echo "FAIL ($case_name): $*" >&2; [[ -f $work/tarn.log ]] && sed 's/^/  log| /' "$work/tarn.log" >&2
         [[ -f $work/stderr.txt ]] && sed 's/^/  err| /' "$work/stderr.txt" >&2; exit 1; }

# Polls (every 0.1 s, up to $2 s) for a top-level window titled $1; prints its id.
find_window() {
  local title=$1 seconds=$2 id i
  for ((i = 0; i < seconds * 10; i++)); do
    id=$(xwininfo -root -tree 2>/dev/null | sed -n "s/^ *\(0x[0-9a-f]*\) \"$title\".*/\1/p" | head -1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits up to $2 s for process $1 to end; sets status to its exit code.
wait_exit() {
  local pid=$1 seconds=$2 i
  for ((i = 0; i < seconds * 10; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid"; fail "tarn did not end within $seconds s"; fi
  wait "$pid"; status=$?
}

# Fraction (0..1) of pixels brighter than black in a WxH+X+Y part of the screen.
lit_fraction() {
  import -window root "$work/screen.png" 2>/dev/null || return 1
  convert "$work/screen.png" -crop "$1" +repage -colorspace Gray -threshold 2% \
    -format '%[fx:mean]' info:
}

# Polls screenshots (up to $2 s) until at least 1% of the region $1 is lit.
expect_frames_in() {
  local region=$1 seconds=$2 lit i
  for ((i = 0; i < seconds * 2; i++)); do
    lit=$(lit_fraction "$region") && awk -v l="$lit" 'BEGIN { exit !(l >= 0.01) }' && return 0
    sleep 0.5
  done
  fail "no frames reached the screen in $region (lit fraction ${lit:-none})"
}

window_region() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { printf "%dx%d+%d+%d\n", w, h, x, y }'
}

# The log: first line, time-stamped lines containing each expected text in order, and
# the closing line (or its absence).
check_log() {
  local closing=$1; shift
  local log=$work/tarn.log
  [[ -f $log ]] || fail "no tarn.log"
  [[ $(head -1 "$log") == "logfile starts." ]] || fail "first line is not 'logfile starts.'"
  local last; last=$(tail -1 "$log")
  if [[ $closing == closed ]]; then
    [[ $last == "every logfile,sadly,ends." ]] || fail "last line is not the closing line"
  else
    [[ $last != "every logfile,sadly,ends." ]] || fail "the log must not have its closing line"
  fi
  local middle; middle=$(sed '1d' "$log" | { [[ $closing == closed ]] && sed '$d' || cat; })
  grep -qvE '^\[ *[0-9]+\.[0-9]{4}\] ' <<<"$middle" && fail "a set-up line lacks its time stamp"
  local line=0 want n
  for want in "$@"; do
    n=$(sed '1d' "$log" | awk -v from="$line" -v text="$want" \
      'NR > from && index($0, text) { print NR; exit }')
    [[ -n $n ]] || fail "log line '$want' missing or out of order"
    line=$n
  done
}

prepare() {
  rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"
  local f
  for f in qol-lumo.tga zeb-lumo.tga joulua.tga code.tga music.tga graphics.tga design.tga \
           naamake2.tga tu_uhh.tga tu_hhu.tga pakuri2.s3m; do
    [[ -f $assets/$f ]] || fail "asset $assets/$f is missing: build the tarn-assets target first"
    cp "$assets/$f" "$work/"
  done
}

# Starts tarn in the work directory; sets pid.
start_tarn() {
  (cd "$work" && exec env "$@" "$tarn" >"$work/stderr.txt" 2>&1) &
  pid=$!
}

# The renderer may replace the first window it is given, so the demo's window is looked
# up only once the set-up has ended.
demo_window() {
  local i
  for ((i = 0; i < 200; i++)); do
    grep -q "video interface creation ends" "$work/tarn.log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || fail "tarn ended during its set-up"
    sleep 0.1
  done
  find_window "win32 kestro" 20 || fail "the demo window did not appear"
}

answer_question() {  # $1: Escape (No) or Return (Yes)
  local box; box=$(find_window question 20) || fail "the question box did not appear"
  xdotool key --window "$box" "$1" 2>/dev/null
}

# Starts the demo with dummy audio, answers $1 and finds its window; sets win, region.
start_demo() {
  prepare; start_tarn SDL_AUDIODRIVER=dummy
  answer_question "$1"
  win=$(demo_window) || exit 1
  region=$(window_region "$win")
}

# Escape ends the demo at once, with exit code 0.
escape_demo() {
  xdotool key --window "$win" Escape 2>/dev/null
  wait_exit "$pid" 20
  [[ $status == 0 ]] || fail "exit code $status"
}

# Dismisses the error box $1 describes and expects exit code $2.
dismiss_error_box() {
  local box; box=$(find_window Error 30) || fail "no box: $1"
  xdotool key --window "$box" Return 2>/dev/null
  wait_exit "$pid" 20
  [[ $status == "$2" ]] || fail "exit code $status, expected $2"
}

setup_lines=("building LUT for 16->32bit conversion..." "done..." "video interface creation starts...")

run_case() {
  case $case_name in
  windowed)
    start_demo Escape
    [[ $region == 960x600+160+212 ]] || fail "window is $region, expected 3x the frame, centred"
    expect_frames_in "$region" 20
    escape_demo
    check_log closed "${setup_lines[@]}" "creating window (tm)..." "done..." "window positioned..." \
      "video interface creation ends..." "audio device opened (dummy" "module pakuri2.s3m loaded..."
    ;;
  fullscreen)
    start_demo Return
    [[ $region == 1280x1024+0+0 ]] || fail "full-screen window is $region, not the desktop"
    expect_frames_in 1280x800+0+112 20          # the picture, aspect kept
    local bars; bars=$(lit_fraction 1280x100+0+0) || fail "no screenshot"
    [[ $bars == 0 ]] || fail "the bar above the picture is not black ($bars lit)"
    escape_demo
    check_log closed "${setup_lines[@]}" "creating fullscreen window..." \
      "picture 1280x800 (4x) at 0,112..." "video interface creation ends..." "audio device opened (dummy"
    grep -q "creating window (tm)" "$work/tarn.log" && fail "full screen logged the window lines"
    ;;
  no_audio)
    prepare; start_tarn SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/nonexistent/dir/audio.raw
    answer_question Escape
    dismiss_error_box "Can't init bass" 0
    check_log open "${setup_lines[@]}" "video interface creation ends..." "no sound:"
    grep -q "Can't init bass" "$work/stderr.txt" || fail "stderr does not say Can't init bass"
    grep -q "To watch it anyway" "$work/stderr.txt" || fail "stderr does not say how to watch"
    ;;
  no_module)
    prepare; rm "$work/pakuri2.s3m"; start_tarn SDL_AUDIODRIVER=dummy
    answer_question Escape
    wait_exit "$pid" 30   # one finale frame, then past order 20: it ends by itself
    [[ $status == 0 ]] || fail "exit code $status"
    check_log closed "${setup_lines[@]}" "video interface creation ends..." \
      'unable to load the music: cannot open module "pakuri2.s3m": No such file'
    ;;
  no_picture)
    prepare; rm "$work/code.tga"; start_tarn SDL_AUDIODRIVER=dummy
    answer_question Escape
    dismiss_error_box "the missing picture" 1
    check_log closed "${setup_lines[@]}" "video interface creation ends..." '"code.tga"'
    ;;
  no_display)
    prepare; start_tarn -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy
    wait_exit "$pid" 30
    [[ $status == 1 ]] || fail "exit code $status, expected 1"
    grep -q "no display found" "$work/stderr.txt" || fail "stderr does not say there is no display"
    grep -q "xvfb-run" "$work/stderr.txt" || fail "stderr does not say how to watch anyway"
    check_log closed "building LUT for 16->32bit conversion..." "done..." "running in a window" \
      "video interface creation starts..." "no display found" "video set-up failed"
    ;;
  *) fail "unknown case" ;;
  esac
  echo "ok: $case_name"
}

if [[ ${TARN_E2E_INNER:-} == 1 || $case_name == no_display ]]; then
  run_case
else
  for tool in xvfb-run xwininfo xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/setup)" >&2; exit 1; }
  done
  TARN_E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
