# Helpers for running the real demo under a private Xvfb (sourced after lib.sh). The
# start-up question is answered No (a window); boxes are answered with Return; the demo
# is quit with Escape, as a person would.

source "$(dirname "${BASH_SOURCE[0]}")/../x11_helpers.sh"

# require_x_tools: fails unless the X tools the tests drive are installed; the demo is
# then run on X only (no Wayland, no driver chosen by the caller) with SDL's silent dummy
# sound driver, which keeps time as a device would.
require_x_tools() {
  local tool
  for tool in Xvfb xdotool xwininfo import convert; do
    command -v $tool >/dev/null || fail "'$tool' is not installed (scripts/setup installs it)"
  done
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  export SDL_AUDIODRIVER=dummy
}

# start_x DEPTH [SIZE]: a private X server of that depth (and size, 1024x768 if not
# given), stopped when the test ends; exports DISPLAY.
start_x() {
  start_xvfb "$1" "${2:-1024x768}" "$META"
  on_exit "kill $XVFB_PID 2>/dev/null"
}

# press TITLE KEY: the key to that window, again while it stays open.
press() {
  press_key "$1" "$2"
  case $? in
    1) fail "$CASE: no window \"$1\"; stderr: $(cat "$ERR")" ;;
    2) fail "$CASE: \"$1\" stayed open after ten presses of $2" ;;
  esac
}

# start_tarn [PREFIX...]: the demo in $WORK in the background, the question answered No
# (Escape), or Yes when ANSWER is Return.
start_tarn() {
  ERR=$META/$CASE.err
  (cd "$WORK" && exec "$@" "$TARN") >"$META/$CASE.out" 2>"$ERR" &
  TARN_PID=$!
  on_exit "kill $TARN_PID 2>/dev/null"
  press question "${ANSWER:-Escape}"
}
# wait_tarn SECONDS: waits for the demo to end; STATUS is its exit status (124: still
# running after SECONDS, then killed).
wait_tarn() {
  for _ in $(seq $(($1 * 10))); do
    tarn_running || break
    sleep 0.1
  done
  if tarn_running; then
    kill -9 "$TARN_PID" 2>/dev/null
    wait "$TARN_PID" 2>/dev/null
    STATUS=124
  else
    wait "$TARN_PID"
    STATUS=$?
  fi
}
# quit_tarn [LOG_LINE]: Escape to the demo's window once it is up (and, when given, once
# tarn.log holds LOG_LINE: the start-up has got that far); the demo must still be
# running then, and end soon after. Nothing waits a fixed time: the start-up steps take
# Escape too, so the window's arrival is enough where nothing else can be watched.
quit_tarn() {
  wait_window "win32 kestro" 60 >/dev/null ||
    fail "$CASE: the demo's window did not appear; stderr: $(cat "$ERR")"
  if [[ -n ${1:-} ]]; then
    wait_for grep -qF -- "$1" "$WORK/tarn.log" ||
      fail "$CASE: tarn.log never said '$1': $(cat "$WORK/tarn.log" 2>/dev/null)"
  fi
  if ! tarn_running; then
    wait "$TARN_PID"
    fail "$CASE: the demo ended before Escape (status $?); stderr: $(cat "$ERR"); log: $(tail -n 4 "$WORK/tarn.log" 2>/dev/null)"
  fi
  press_until_ended "win32 kestro" Escape
  wait_tarn 5
}

expect_log_lines() {  # expect_log_lines TEXT...: tarn.log holds each line
  local text
  for text in "$@"; do
    grep -qF -- "$text" "$WORK/tarn.log" || fail "$CASE: tarn.log lacks '$text': $(cat "$WORK/tarn.log")"
  done
}

# expect_window: waits up to a minute for the demo's window and sets WINDOW_ID; fails,
# with the demo's status when it ended first.
expect_window() {
  WINDOW_ID=$(wait_window "win32 kestro" 60) && return 0
  tarn_running && fail "$CASE: no window within a minute; stderr: $(cat "$ERR")"
  wait "$TARN_PID"
  fail "$CASE: the demo ended (status $?) before its window appeared; stderr: $(cat "$ERR"); log: $(tail -n 4 "$WORK/tarn.log" 2>/dev/null)"
}
