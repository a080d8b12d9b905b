# X11 helpers of the tests that run a real program on a private Xvfb (the robust,
# desktop and Wine tests source this). There is no window manager: windows are found by
# their titles in xwininfo's tree and keys are sent to them with xdotool.
#
# The caller keeps the program's process id in TARN_PID.

# start_xvfb DEPTH SIZE DIR: a private X server of that depth and size (WxH, with the
# options in XVFB_ARGS if set), ready when
# -displayfd names it; exports DISPLAY and sets XVFB_PID (the caller stops it). Its log
# is DIR/x-N-DEPTH.log, N counting the servers started: each reports into a file of its
# own, so a second server of one depth is never taken for the first. -noreset: Xvfb would
# otherwise reset when its last client leaves, and a client connecting then fails at
# random.
start_xvfb() {
  XVFB_COUNT=$((${XVFB_COUNT:-0} + 1))
  local fd_file=$3/x-$XVFB_COUNT-$1.display log=$3/x-$XVFB_COUNT-$1.log
  # shellcheck disable=SC2086 # XVFB_ARGS: more options, split at spaces
  Xvfb -displayfd 3 -screen 0 "$2x$1" -nolisten tcp -noreset ${XVFB_ARGS:-} 3>"$fd_file" >"$log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 300); do [[ -s $fd_file ]] && break; sleep 0.1; done
  [[ -s $fd_file ]] || { echo "FAIL: Xvfb did not start: $(cat "$log")" >&2; exit 1; }
  export DISPLAY=:$(head -n 1 "$fd_file")
}

# window_named TITLE: the id of the top-level window with exactly this title, or nothing.
window_named() {
  xwininfo -root -tree 2>/dev/null | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\": .*/\1/p" | head -n 1
}

tarn_running() { kill -0 "$TARN_PID" 2>/dev/null; }

# wait_window TITLE SECONDS: prints the window's id; fails if the program ends first or
# no such window appears in time.
wait_window() {
  local id
  for _ in $(seq $(($2 * 10))); do
    id=$(window_named "$1")
    [[ -n $id ]] && { echo "$id"; return 0; }
    tarn_running || return 1
    sleep 0.1
  done
  return 1
}

# press_and_release ID KEY: the key to that window. With no window manager the focus
# follows the pointer, and xdotool then types through XTEST; a window that closes on the
# press (a box) is gone when xdotool sends the release to it, which fails and leaves the
# key down in the server, repeating into whatever window comes next. A release that
# goes to the focus, whatever it is, lets the key go.
press_and_release() {
  xdotool key --window "$1" "$2" 2>/dev/null
  xdotool keyup "$2" 2>/dev/null
}

# press_key TITLE KEY [SECONDS]: the key to that window, again while it stays open (a
# window is listed as soon as it is created, maybe before it takes keys). Returns 1 when
# no such window appears within SECONDS (20) or the program ends first, 2 when the window
# stays open after ten presses.
press_key() {
  local id
  id=$(wait_window "$1" "${3:-20}") || return 1
  for _ in $(seq 10); do
    press_and_release "$id" "$2"
    for _ in $(seq 30); do
      xwininfo -id "$id" >/dev/null 2>&1 || return 0
      sleep 0.1
    done
  done
  return 2
}

# press_until_ended TITLE KEY: the key to the window of that title, looked up again for
# each press (a renderer may replace the window it was given), again every 3 s while the
# program runs; false if it still runs after five presses.
press_until_ended() {
  local id
  for _ in $(seq 5); do
    id=$(window_named "$1")
    [[ -n $id ]] && press_and_release "$id" "$2"
    for _ in $(seq 30); do
      tarn_running || return 0
      sleep 0.1
    done
  done
  return 1
}
