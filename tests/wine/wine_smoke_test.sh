#!/usr/bin/env bash
# Runs the Windows build's tarn.exe under Wine on a private Xvfb screen and checks what a
# person would see: the start-up question, then the demo's frames in its window (which
# Escape closes, exit code 0), or the box that ends a start-up that cannot show them;
# and tarn.log holding exactly the lines of that run, time-stamped, in order.
#
# Usage: wine_smoke_test.sh EXE ASSET_DIR WORK_DIR X_DEPTH EXPECT
#   X_DEPTH  24, 16 or 8 (Wine reports a 24-bit X screen as 32 bits)
#   EXPECT   frames      answered No: the demo runs in its window
#            depth-box   answered No: the unsupported-desktop-depth box ends the start-up
#            fullscreen  answered Yes: either the full-screen frames, or (as Wine does on
#                        Xvfb, which has no 320x200 mode) the "unable to set fullscreen
#                        display mode" box, after which the program ends
# Exits 77 (skip) when EXE is missing and TARN_WINE_REQUIRE_EXE is not 1.
set -uo pipefail
exe=$1 assets=$2 work=$3 xdepth=$4 expect=$5

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "wine-smoke: $*"; }

if [[ ! -f $exe ]]; then
  if [[ ${TARN_WINE_REQUIRE_EXE:-0} == 1 ]]; then
    fail "$exe is missing: build it with cmake --preset win32 && cmake --build --preset win32"
  fi
  echo "SKIP: $exe is missing (cmake --preset win32 && cmake --build --preset win32 builds it)"
  exit 77
fi
for tool in wine wineboot wineserver Xvfb xdotool xwininfo import convert; do
  command -v $tool >/dev/null || fail "'$tool' is not installed (scripts/setup --win32 installs it)"
done
for f in pakuri2.s3m tu_uhh.tga code.tga; do
  [[ -f $assets/$f ]] || fail "$assets/$f is missing: the native build's tarn-assetgen writes it"
done

rm -rf "$work"
mkdir -p "$work/home" "$work/run" || fail "cannot make $work"
cp "$assets"/*.tga "$assets"/pakuri2.s3m "$work/run/"
# Sound without a sound card: a private PulseAudio server with a null sink, which plays
# in real time; failing that, an ALSA null device (which Wine drains about four times
# too fast: good enough to open the output, wrong for the music's pace).
printf 'pcm.!default {\n  type null\n}\n' > "$work/home/.asoundrc"

export HOME=$work/home WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installers at prefix creation
unset WAYLAND_DISPLAY

xvfb_pid= TARN_PID= pulse_pid= failed_start=0
cleanup() {
  [[ -n $TARN_PID ]] && kill "$TARN_PID" 2>/dev/null
  wineserver -k 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  [[ -n $pulse_pid ]] && kill "$pulse_pid" 2>/dev/null
}
trap cleanup EXIT

if command -v pulseaudio >/dev/null && command -v pactl >/dev/null; then
  mkdir -m 700 -p "$work/pulse"
  XDG_RUNTIME_DIR=$work/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no --load="module-null-sink sink_name=null" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
    >"$work/pulse.log" 2>&1 &
  pulse_pid=$!
  export PULSE_SERVER=unix:$work/pulse/native
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || fail "PulseAudio did not start: $(tail -n 3 "$work/pulse.log")"
  note "sound: PulseAudio null sink"
else
  note "sound: ALSA null device (install pulseaudio for real-time pacing)"
fi

source "$(dirname "${BASH_SOURCE[0]}")/../x11_helpers.sh"
start_xvfb "$xdepth" 1024x768 "$work"
xvfb_pid=$XVFB_PID
note "Xvfb ${xdepth}-bit on $DISPLAY, prefix $WINEPREFIX"

timeout 180 wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot -i failed: $(tail -n 5 "$work/wineboot.log")"
timeout 120 wineserver -w

# Waits up to $1 seconds for tarn.exe to end; its exit code lands in $work/exit-code.
wait_exit() {
  for _ in $(seq $(($1 * 5))); do
    tarn_running || break
    sleep 0.2
  done
  tarn_running && fail "tarn.exe did not end within $1 s"
  wait "$TARN_PID"
  echo $? > "$work/exit-code"
  TARN_PID=
}

start_exe() {
  (cd "$work/run" && exec wine "$exe") >"$work/wine.log" 2>&1 &
  TARN_PID=$!
}
start_exe

answer=n
[[ $expect == fullscreen ]] && answer=y
if ! question=$(wait_window question 60); then
  tarn_running && fail "no \"question\" box appeared within 60 s"
  # Under a heavily loaded machine Wine has, once in a few dozen runs, ended the program
  # before it showed anything: once more, and a second such end fails.
  wait "$TARN_PID"
  note "tarn.exe ended (exit $?) before its question box; Wine said: $(tail -n 3 "$work/wine.log" | tr '\n' ' '); once more"
  start_exe
  question=$(wait_window question 60) ||
    fail "no \"question\" box appeared; Wine said: $(tail -n 5 "$work/wine.log")"
fi
note "question box $question: answering $answer"
xdotool key --window "$question" $answer 2>/dev/null

timestamp='\[ *[0-9]+\.[0-9]{4}\] '
expected_log=("logfile starts."
  "${timestamp}building LUT for 16->32bit conversion\.\.\."
  "${timestamp}done\.\.\."
  "${timestamp}video interface creation starts\.\.\.")
windowed_log=("${timestamp}creating window \(tm\)\.\.\."
  "${timestamp}done\.\.\."
  "${timestamp}window positioned\.\.\."
  "${timestamp}ddraw\.dll loaded and attached\.\.\.")
[[ $expect != fullscreen ]] && expected_log+=("${windowed_log[@]}")

# Waits for the demo's window, checks its size (when $1 gives one) and that its frames
# reach it, then presses Escape and waits for the end.
see_frames() {
  window=$(wait_window "win32 kestro" 60) || fail "the demo's window did not appear"
  geometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
  [[ -z ${1:-} || $geometry == "$1" ]] || fail "client area is $geometry, not $1"
  # Frames reach the window when two shots in a row show a picture (not the black of
  # the cleared surfaces) and differ.
  shown=0 previous=
  for i in $(seq 60); do
    tarn_running || fail "tarn.exe ended before its frames were seen"
    shot=$work/shot-$i.png
    import -window "$window" "$shot" 2>/dev/null || { sleep 0.5; continue; }
    mean=$(convert "$shot" -format '%[fx:mean]' info:)
    if awk "BEGIN {exit !($mean > 0.02)}"; then
      if [[ -n $previous ]] &&
         [[ $(compare -metric AE "$shot" "$previous" null: 2>&1) != 0 ]]; then
        shown=1
        cp "$shot" "$work/frame.png"
        break
      fi
      previous=$shot
    fi
    sleep 0.5
  done
  [[ $shown == 1 ]] || fail "no changing picture reached the window (last mean ${mean:-none})"
  note "frames seen (mean brightness $mean); pressing Escape"
  press_until_exit "$window" Escape
}

# Presses a key in a window (focused first, so the key reaches it as typed keys do), again
# every 3 s while the program runs: a busy X server can drop a synthetic key. Then waits
# for the exit.
press_until_exit() {
  for press in $(seq 10); do
    (( press > 1 )) && note "pressing $2 again (press $press)"
    xdotool windowfocus "$1" key --window "$1" "$2" 2>/dev/null
    for _ in $(seq 15); do
      tarn_running || break 2
      sleep 0.2
    done
  done
  wait_exit 5
}

case $expect in
  frames)
    see_frames 320x200
    expected_log+=("${timestamp}setting cooperative level\.\.\."
      "${timestamp}set\.\.\."
      "${timestamp}creating primary surface\.\.\."
      "${timestamp}primary surface created\.\.\."
      "${timestamp}creating secondary surface\.\.\."
      "${timestamp}secondary surface created\.\.\."
      "${timestamp}video interface creation ends\.\.\."
      "every logfile,sadly,ends\.")
    ;;
  depth-box)
    box=$(wait_window error 60) || fail "no \"error\" box about the desktop depth appeared"
    note "depth box $box: dismissing it"
    press_until_exit "$box" Return
    failed_start=1
    expected_log+=("${timestamp}Sorry, only 16 and 32 bpp videomodes are supported in this release\.")
    ;;
  fullscreen)
    # Either the set-up ends (the log says so) or a box reports what failed.
    box=
    for _ in $(seq 300); do
      grep -q 'video interface creation ends' "$work/run/tarn.log" 2>/dev/null && break
      box=$(xwininfo -root -tree 2>/dev/null |
        sed -n 's/^ *\(0x[0-9a-f]*\) "\(unable[^"]*\|primary surface err[^"]*\|secondary surface\)": .*/\1 \2/p' |
        head -n 1)
      [[ -n $box ]] && break
      tarn_running || break
      sleep 0.2
    done
    if [[ -n $box ]]; then
      note "full screen refused: box \"${box#* }\"; dismissing it"
      [[ ${box#* } == "unable to set fullscreen display mode" ]] ||
        fail "unexpected full-screen failure box \"${box#* }\""
      press_until_exit "${box%% *}" Return
      failed_start=1
    else
      see_frames
      expected_log+=("${timestamp}video interface creation ends\.\.\.")
      expected_log+=("every logfile,sadly,ends\.")
    fi
    ;;
  *) fail "unknown expectation '$expect'" ;;
esac

# A demo that ran ends with 0; one whose video set-up failed stops with 1.
code=$(cat "$work/exit-code")
want_code=$failed_start
[[ $code == "$want_code" ]] ||
  fail "tarn.exe exited with $code, not $want_code ($(tail -n 3 "$work/wine.log"))"

# The log: exactly the expected lines (a closing line only where the run reaches its
# tear-down), with non-decreasing time stamps.
log=$work/run/tarn.log
[[ -f $log ]] || fail "no tarn.log was written"
mapfile -t lines < <(tr -d '\r' < "$log")
# After a failed set-up the entry may note that it stops before tearing down.
if [[ $failed_start == 1 ]]; then
  (( ${#lines[@]} == ${#expected_log[@]} + 2 )) && expected_log+=("${timestamp}.*")
  expected_log+=("every logfile,sadly,ends\.")
fi
[[ ${#lines[@]} == "${#expected_log[@]}" ]] ||
  fail "tarn.log has ${#lines[@]} lines, expected ${#expected_log[@]}:"$'\n'"$(cat "$log")"
last=0
for i in "${!expected_log[@]}"; do
  [[ ${lines[$i]} =~ ^${expected_log[$i]}$ ]] ||
    fail "tarn.log line $((i + 1)) is '${lines[$i]}', expected /${expected_log[$i]}/"
  if [[ ${lines[$i]} =~ ^\[\ *([0-9]+\.[0-9]{4})\] ]]; then
    stamp=${BASH_REMATCH[1]}
    awk "BEGIN {exit !($stamp >= $last)}" || fail "time stamp $stamp on line $((i + 1)) goes back"
    last=$stamp
  fi
done
note "tarn.log holds the ${#lines[@]} expected lines; exit code $code"

# The same window set-up and present, showing tarn-present-pattern.exe's fixed pattern:
# the window's pixels must hold the pattern's values as the desktop's depth gives them,
# on 16 bits RGB565 by truncation (read back as 8-bit channels, each mapped back to its
# 5 or 6 bits), on 32 bits the pixels themselves. "x,y expected" for each sample.
check_pattern() {
  local attempt=${1:-1} pattern_exe samples
  pattern_exe=$(dirname "$exe")/tarn-present-pattern.exe
  [[ -f $pattern_exe ]] || fail "$pattern_exe is missing (the win32 build makes it)"
  if [[ $xdepth == 16 ]]; then
    samples="0,0:FFFF 20,50:FFFF 60,50:FFFF 100,50:0000 140,50:4102 180,50:F800 220,50:07E0
             260,50:001F 300,50:11AA 100,150:F800 101,150:001F 319,199:001F"
  else
    samples="0,0:FFFFFF 20,50:FFFFFF 60,50:F8FCF8 100,50:070307 140,50:402010 180,50:FF0000
             220,50:00FF00 260,50:0000FF 300,50:123456 100,150:FF0000 101,150:0000FF
             319,199:0000FF"
  fi
  local started=$SECONDS
  (cd "$work/run" && exec wine "$pattern_exe") >"$work/pattern.log" 2>&1 &
  TARN_PID=$!
  window=$(wait_window "win32 kestro" 60) || fail "the pattern's window did not appear"
  local got= want= sample x y r g b
  for _ in $(seq 40); do
    tarn_running || fail "tarn-present-pattern.exe ended by itself ($(tail -n 3 "$work/pattern.log"))"
    if import -window "$window" -depth 8 "rgb:$work/pattern.rgb" 2>/dev/null; then
      got= want=
      for sample in $samples; do
        x=${sample%%,*} y=${sample#*,} y=${y%%:*}
        read -r r g b < <(od -An -tu1 -j $(((y * 320 + x) * 3)) -N 3 "$work/pattern.rgb")
        if [[ $xdepth == 16 ]]; then
          got+=" $(printf '%04X' $(( ((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 |
                                     ((b * 31 + 127) / 255) )))"
        else
          got+=" $(printf '%02X%02X%02X' "$r" "$g" "$b")"
        fi
        want+=" ${sample#*:}"
      done
      [[ $got == "$want" ]] && break
    fi
    sleep 0.5
  done
  [[ $got == "$want" ]] || fail "the pattern reached the window as$got, expected$want (x,y: $samples)"
  note "the pattern's pixels arrived as the ${xdepth}-bit screen gives them:$got"
  press_until_exit "$window" Escape
  local code
  code=$(cat "$work/exit-code")
  # Now and then (once in five runs of a CI check here) Wine's own side aborts in glibc's allocator while the
  # process shuts down, after the pattern was checked; the program's memory is Wine's
  # Windows heap, not glibc's. That is Wine's fault: run the check once more. A second abort,
  # or any other failure, fails.
  if [[ $code != 0 && $attempt == 1 ]] &&
     grep -q -E 'double free or corruption|free\(\): invalid|malloc\(\): ' "$work/pattern.log"; then
    note "Wine aborted in glibc's allocator at exit ($(grep -m1 -E 'free|malloc' "$work/pattern.log")); once more"
    check_pattern 2
    return
  fi
  [[ $code == 0 ]] || fail "tarn-present-pattern.exe exited with $code"
  note "pattern check: $((SECONDS - started)) s"
}
[[ $expect == frames ]] && check_pattern
echo "PASS"
