#!/usr/bin/env bash
# The real demo given bad input, on a private Xvfb: broken pictures and modules, a log
# it cannot write, no display, no sound device, 16- and 24-bit desktops. Most cases use
# the fast test modules (an order every 0.63 s), so a whole song takes 14 s.
#
# Usage: tarn_test.sh TARN TARN-ROBUST-FIXTURES ASSET_DIR GROUP
#   GROUP  pictures | music | log | display
set -uo pipefail
TARN=$(realpath "$1") FIXTURES=$(realpath "$2") ASSETS=$(realpath "$3") GROUP=$4
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib.sh"
source "$here/tarn_lib.sh"

require_x_tools
# Under the sanitizers: the display stack SDL loads (D-Bus, the Mesa drivers it loads
# and unloads) leaks blocks of its own at exit; our leaks show in the capture's runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
MODULES=$META/modules
FAILING=()
mkdir -p "$MODULES" && "$FIXTURES" modules "$MODULES" || fail "cannot make the test modules"
use_module() { cp "$MODULES/$1" "$WORK/pakuri2.s3m"; }

# The demo played until Escape: exit 0, no stop message, only tarn.log written.
expect_plays_until_escape() {
  quit_tarn "module pakuri2.s3m loaded"
  expect_status $STATUS 0
  expect_log_lines "video interface creation ends" "every logfile,sadly,ends."
  expect_unchanged tarn.log
}

pictures() {
  local picture kind
  for picture in qol-lumo.tga zeb-lumo.tga joulua.tga code.tga music.tga graphics.tga \
    design.tga naamake2.tga tu_uhh.tga tu_hhu.tga; do
    new_case "case-$picture-missing"
    make_picture_variant missing "$picture"
    snapshot
    start_tarn
    press Error Return  # the box names the file; the demo stops after it
    wait_tarn 10
    expect_status $STATUS 1
    expect_message "cannot open picture \"$picture\": No such file or directory"
    expect_log_lines "cannot open picture \"$picture\"" "every logfile,sadly,ends."
    expect_unchanged tarn.log
  done

  # A read that fails in the middle of the pixels (an I/O error): a stop, as for a
  # missing file, never a picture shown half read.
  new_case case-music.tga-read-fails-part-way
  failing_reads music.tga 30000
  snapshot
  start_tarn "${FAILING[@]}"
  press Error Return
  wait_tarn 10
  expect_status $STATUS 1
  expect_message "cannot read picture \"music.tga\": Input/output error"
  expect_log_lines "cannot read picture \"music.tga\"" "every logfile,sadly,ends."
  expect_unchanged tarn.log

  new_case case-code.tga-directory
  make_picture_variant directory code.tga
  snapshot
  start_tarn
  press Error Return
  wait_tarn 10
  expect_status $STATUS 1
  expect_message "cannot open picture \"code.tga\": not a regular file"
  expect_unchanged tarn.log

  if [[ -n $AS_USER_SKIP ]]; then
    note "SKIP unreadable picture: $AS_USER_SKIP"
  else
    new_case case-design.tga-unreadable
    make_picture_variant unreadable design.tga
    chmod 777 "$WORK"  # the unprivileged user writes its log here
    snapshot
    start_tarn "${AS_USER[@]}"
    press Error Return
    wait_tarn 10
    expect_status $STATUS 1
    expect_message "cannot open picture \"design.tga\": Permission denied"
    expect_unchanged tarn.log
  fi

  # Short files and other layouts are read as they are: the demo plays, saying nothing.
  new_case case-short-and-other-layouts
  use_module fast.s3m
  for kind in empty:qol-lumo.tga 100-bytes:tu_uhh.tga 64785-bytes:joulua.tga \
    10-MB:tu_hhu.tga image-id:zeb-lumo.tga colormap16:code.tga rle:naamake2.tga \
    640x480:music.tga bottom-left:graphics.tga origin-flag:design.tga; do
    make_picture_variant "${kind%%:*}" "${kind#*:}"
  done
  snapshot
  start_tarn
  expect_plays_until_escape
  expect_quiet
}

music() {
  # Modules that cannot be loaded: a message naming the file, then the position lies
  # past the schedule's end, so one finale frame is drawn and the demo ends (status 0).
  local entry kind
  for entry in missing "empty:the file is empty" random "truncated-10:error loading file" \
    "truncated-96:error loading file" "no-orders:it has no orders" \
    "huge:it is larger than 64 MB" "read-fails-part-way:Input/output error"; do
    kind=${entry%%:*}
    new_case "case-module-$kind"
    make_module_variant "$kind"
    snapshot
    FAILING=()
    [[ $kind == read-fails-part-way ]] && failing_reads pakuri2.s3m 300000
    start_tarn "${FAILING[@]}"
    wait_tarn 10
    expect_status $STATUS 0
    expect_message "unable to load the music: " "module \"pakuri2.s3m\""
    [[ $entry == *:* ]] && expect_message "${entry#*:}"
    [[ $kind == missing ]] && expect_message "No such file or directory"
    expect_log_lines "unable to load the music" "every logfile,sadly,ends."
    expect_unchanged tarn.log
  done

  # The real module cut inside its patterns or samples still loads: what is left plays.
  for kind in truncated-2000 truncated-300000; do
    new_case "case-module-$kind"
    make_module_variant "$kind"
    snapshot
    start_tarn
    expect_plays_until_escape
    expect_log_lines "module pakuri2.s3m loaded"
  done

  # Modules that end by themselves: the demo follows their orders and ends with them.
  # fast.xm: another format, straight to past order 20 (14 s); few-orders.s3m: the song
  # ends after order 5; jump.s3m: order 1 jumps to order 15, skipping ten seconds.
  for entry in fast.xm:25 fast.mod:25 few-orders.s3m:9 jump.s3m:9; do
    new_case "case-module-${entry%%:*}"
    use_module "${entry%%:*}"
    snapshot
    start_tarn
    expect_window
    wait_tarn "${entry#*:}"
    expect_status $STATUS 0
    expect_log_lines "module pakuri2.s3m loaded" "every logfile,sadly,ends."
    expect_unchanged tarn.log
  done

  # A loop back (order 5 jumps to order 2) never reaches order 20. The player may stop
  # where the song would repeat (the demo then ends by itself), or replay the loop until
  # Escape; either way the demo must end, never hang.
  new_case case-module-loop.s3m
  use_module loop.s3m
  snapshot
  start_tarn
  local id
  expect_window
  id=$WINDOW_ID
  for _ in $(seq 80); do tarn_running || break; sleep 0.1; done
  if tarn_running; then
    note "$CASE: still playing after the loop point; quitting with Escape"
    press_and_release "$id" Escape
  else
    note "$CASE: the song ended at its loop point, and the demo with it"
  fi
  wait_tarn 10
  expect_status $STATUS 0
  expect_unchanged tarn.log
}

log() {
  # The log cannot be written: the demo runs on without one, and says so once.
  new_case case-log-is-a-directory
  use_module fast.s3m
  mkdir "$WORK/tarn.log"
  snapshot
  start_tarn
  quit_tarn
  expect_status $STATUS 0
  expect_unchanged  # tarn.log stays an empty directory
  expect_message "tarn.log cannot be written (Is a directory); this run keeps no log"
  [[ -z $(ls -A "$WORK/tarn.log") ]] || fail "$CASE: something was written into tarn.log/"

  # The log a FIFO, a pipe whose reader goes, or past a file-size limit: the open never
  # waits and no write kills the demo; it says once why it keeps no log (or why the log
  # stops), and plays on until Escape.
  local entry kind reader
  for entry in "fifo-no-reader:tarn.log is a FIFO that no program reads; this run keeps no log" \
    "fifo-reader-leaves:cannot write tarn.log (Broken pipe); the log stops here" \
    "file-size-limit:cannot write tarn.log (File too large); the log stops here"; do
    kind=${entry%%:*}
    new_case "case-log-$kind"
    use_module fast.s3m
    [[ $kind == fifo-* ]] && mkfifo "$WORK/tarn.log"
    snapshot
    reader=
    if [[ $kind == fifo-reader-leaves ]]; then
      head -n 1 "$WORK/tarn.log" >"$META/$CASE.read" &
      reader=$!
      on_exit "kill $reader 2>/dev/null"
      wait_for grep -q wait_for_partner "/proc/$reader/wchan" || fail "$CASE: the reader never waited"
    fi
    if [[ $kind == file-size-limit ]]; then
      # Its stderr through a pipe, which the limit does not cover, so the message can land.
      mkfifo "$META/$CASE.pipe"
      cat "$META/$CASE.pipe" >"$META/$CASE.err" &
      reader=$!
      start_tarn bash -c 'ulimit -f 0 && exec "$1" 2>"$0"' "$META/$CASE.pipe"
    else
      start_tarn
    fi
    quit_tarn
    [[ $kind == file-size-limit ]] && { wait $reader; reader=; }
    expect_status $STATUS 0
    expect_message "${entry#*:}"
    (($(grep -c 'tarn.log' "$ERR") == 1)) || fail "$CASE: the log was not said exactly once: $(cat "$ERR")"
    [[ -z $reader ]] || [[ $(cat "$META/$CASE.read") == "logfile starts." ]] ||
      fail "$CASE: the reader got '$(cat "$META/$CASE.read")'"
    expect_unchanged tarn.log
  done

  # A link at tarn.log (as a folder unpacked from an archive may hold): the file it leads
  # to keeps its bytes, the link is replaced by the log, and stderr says so.
  new_case case-log-is-a-link
  use_module fast.s3m
  echo "the user's own file" >"$META/victim"
  ln -s "$META/victim" "$WORK/tarn.log"
  snapshot
  start_tarn
  quit_tarn
  expect_status $STATUS 0
  expect_message "tarn.log was a link to \"$META/victim\"; replaced by this run's log"
  [[ $(cat "$META/victim") == "the user's own file" ]] || fail "$CASE: the log was written through the link"
  [[ ! -L $WORK/tarn.log ]] || fail "$CASE: tarn.log is still a link"
  expect_log_lines "logfile starts." "every logfile,sadly,ends."
  expect_unchanged tarn.log

  # Another demo in the folder holds the log (its lock, taken here): this one says the
  # log is in use and keeps none; the other's log stays as it was.
  new_case case-log-in-use
  use_module fast.s3m
  echo "the other run's log" >"$WORK/tarn.log"
  exec 8>>"$WORK/tarn.log"
  flock -n 8 || fail "$CASE: cannot take the log's lock"
  snapshot
  start_tarn
  quit_tarn
  exec 8>&-
  expect_status $STATUS 0
  expect_message "tarn.log is in use by another run of the demo in this folder; this run keeps no log"
  [[ $(cat "$WORK/tarn.log") == "the other run's log" ]] || fail "$CASE: the other run's log changed"
  expect_unchanged

  if [[ -n $AS_USER_SKIP ]]; then
    note "SKIP read-only log cases: $AS_USER_SKIP"
    return
  fi
  new_case case-log-in-read-only-directory
  use_module fast.s3m
  chmod 555 "$WORK"
  snapshot
  start_tarn "${AS_USER[@]}"
  quit_tarn
  expect_status $STATUS 0
  expect_unchanged
  [[ ! -e $WORK/tarn.log ]] || fail "$CASE: tarn.log was made in a read-only directory"

  new_case case-log-read-only-file
  use_module fast.s3m
  echo "an earlier run's log, kept read-only" >"$WORK/tarn.log"
  chmod 444 "$WORK/tarn.log"
  chmod 777 "$WORK"
  snapshot
  start_tarn "${AS_USER[@]}"
  quit_tarn
  expect_status $STATUS 0
  expect_unchanged
}

display() {
  # No display (none named, or one named that is not there): a message that says so and
  # how to watch anyway; status 1.
  local display
  for display in none :987; do
    new_case "case-no-display-${display#:}"
    snapshot
    ERR=$META/$CASE.err
    if [[ $display == none ]]; then
      (cd "$WORK" && env -u DISPLAY timeout 20 "$TARN") >/dev/null 2>"$ERR"
    else
      (cd "$WORK" && DISPLAY=$display timeout 20 "$TARN") >/dev/null 2>"$ERR"
    fi
    STATUS=$?
    expect_status $STATUS 1
    expect_message "no display found" "xvfb-run"
    expect_log_lines "video interface creation starts" "every logfile,sadly,ends."
    expect_unchanged tarn.log
  done

  start_x 24
  # Standard streams closed (the stop message must not go to whatever took descriptor 2:
  # the display connection would hang the demo), or standard error on a broken pipe (its
  # reader gone; the write must neither kill nor end the demo): the box, the log line and
  # the status are as with working streams.
  local streams picture
  for streams in closed:graphics.tga broken-stderr:code.tga; do
    picture=${streams#*:} streams=${streams%%:*}
    new_case "case-standard-streams-$streams"
    make_picture_variant missing "$picture"
    snapshot
    ERR=/dev/null
    if [[ $streams == closed ]]; then
      (cd "$WORK" && exec "$TARN" 0<&- 1>&- 2>&-) &
    else
      (cd "$WORK" && broken_stderr "$TARN") &
    fi
    TARN_PID=$!
    on_exit "kill $TARN_PID 2>/dev/null"
    press question Escape
    press Error Return
    wait_tarn 10
    expect_status $STATUS 1
    expect_log_lines "cannot open picture \"$picture\"" "every logfile,sadly,ends."
    expect_unchanged tarn.log
  done

  # Every stop signal while it plays (kill, Ctrl-C, the terminal hanging up, Ctrl-\) ends
  # it as Escape does (the log closes), with the signal's exit status.
  local signal
  for signal in TERM INT HUP QUIT; do
    new_case "case-signal-$signal-while-playing"
    use_module fast.s3m
    snapshot
    start_tarn
    expect_window
    kill -s $signal "$TARN_PID"
    wait_tarn 10
    ((STATUS == 128 + $(kill -l $signal))) || fail "$CASE: exit status $STATUS after SIG$signal"
    expect_log_lines "video interface creation ends" "every logfile,sadly,ends."
    expect_unchanged tarn.log
  done

  # A stop signal while a box waits for its answer (the box is another process's window):
  # the box and its process go with the program, which ends with the signal's status;
  # after an error box the log still gets its closing line. SIGKILL, which the demo never
  # sees, still takes the box's process with it.
  local entry box signal kids
  for entry in question:HUP question:TERM question:KILL Error:INT Error:QUIT; do
    box=${entry%%:*} signal=${entry#*:}
    new_case "case-signal-$signal-in-$box-box"
    [[ $box == Error ]] && make_picture_variant missing joulua.tga
    snapshot
    ERR=$META/$CASE.err
    (cd "$WORK" && exec "$TARN") >/dev/null 2>"$ERR" &
    TARN_PID=$!
    on_exit "kill $TARN_PID 2>/dev/null"
    [[ $box == Error ]] && press question Escape
    wait_window "$box" 20 >/dev/null || fail "$CASE: no \"$box\" box; stderr: $(cat "$ERR")"
    kids=$(ps -o pid= --ppid "$TARN_PID")
    [[ -n $kids ]] || fail "$CASE: the \"$box\" box has no process of its own to watch"
    kill -s $signal "$TARN_PID"
    wait_tarn 10
    ((STATUS == 128 + $(kill -l $signal))) || fail "$CASE: exit status $STATUS after SIG$signal"
    wait_for test -z "$(window_named "$box")" || fail "$CASE: the \"$box\" box stayed on screen"
    # shellcheck disable=SC2086
    wait_for all_gone $kids || fail "$CASE: the box's process stayed: $(ps -o pid,stat,args -p "${kids//$'\n'/,}")"
    [[ $box == Error ]] && expect_log_lines "cannot open picture \"joulua.tga\"" "every logfile,sadly,ends."
    expect_unchanged tarn.log
  done

  box_helper
  silent_servers

  # No sound: the box "Can't init bass" after the window and the pictures, then status 0
  # and a log without its closing line.
  for entry in "no-audio-device:alsa" "no-audio-driver:no-such-driver"; do
    new_case "case-${entry%%:*}"
    # ALSA's default device leads to one that does not exist, wherever this runs (and
    # ALSA itself has a line to say about that).
    printf 'pcm.!default { type plug slave.pcm "no_such_pcm" }\nctl.!default { type hw card 99 }\n' \
      >"$SANDBOX_HOME/.asoundrc"
    snapshot
    SDL_AUDIODRIVER=${entry#*:} start_tarn
    press Error Return
    wait_tarn 10
    expect_status $STATUS 0
    expect_message "no sound: " "Can't init bass"
    # The sound library's own complaints stay out of the terminal: tarn's line says it.
    ! grep -q "^ALSA lib" "$ERR" || fail "$CASE: ALSA's own lines on stderr: $(cat "$ERR")"
    expect_log_lines "video interface creation ends"
    ! grep -qF "every logfile,sadly,ends." "$WORK/tarn.log" ||
      fail "$CASE: the log has its closing line after the audio failure"
    expect_unchanged tarn.log
    rm -f "$SANDBOX_HOME/.asoundrc"
  done

  # 16- and 24-bit desktops: the demo's frames reach the window; Escape ends it.
  local depth id mean
  for depth in 16 24; do
    start_x "$depth"
    new_case "case-desktop-$depth-bit"
    use_module fast.s3m
    snapshot
    start_tarn
    expect_window
    # Pictures of the window (looked up each time: the renderer may replace it) until the
    # title is bright, past order 3 at the fast module's pace; up to 20 s.
    mean=
    for _ in $(seq 40); do
      tarn_running || fail "$CASE: the demo ended before its frames were seen; stderr: $(cat "$ERR")"
      id=$(window_named "win32 kestro")
      if [[ -n $id ]] && import -window "$id" "$META/$CASE.png" 2>/dev/null; then
        mean=$(convert "$META/$CASE.png" -format '%[fx:mean]' info:)
        awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' && break
      fi
      sleep 0.5
    done
    awk -v m="${mean:-0}" 'BEGIN { exit !(m > 0.02) }' || fail "$CASE: the window is black (mean ${mean:-none})"
    expect_plays_until_escape
  done
}

box_helper() {
  # Where SDL's own box cannot be drawn (an X server without the fonts it asks for), SDL
  # runs a box helper program (zenity) instead: a stop signal, or SIGKILL, still takes
  # the helper with the demo. The helper is a stand-in on PATH that notes its process id
  # and waits, on an X server with only its built-in fonts.
  local shown=$DISPLAY signal helper
  mkdir -p "$META/bin"
  printf '#!/bin/sh\necho $$ >>"%s"\nexec sleep 600\n' "$META/helper.pids" >"$META/bin/zenity"
  chmod +x "$META/bin/zenity"
  XVFB_ARGS="-fp built-ins" start_x 24
  for signal in TERM KILL; do
    new_case "case-signal-$signal-in-box-helper"
    snapshot
    rm -f "$META/helper.pids"
    ERR=$META/$CASE.err
    (cd "$WORK" && PATH=$META/bin:$PATH exec "$TARN") >/dev/null 2>"$ERR" &
    TARN_PID=$!
    on_exit "kill -9 $TARN_PID 2>/dev/null"
    wait_for test -s "$META/helper.pids" ||
      fail "$CASE: SDL ran no box helper; stderr: $(cat "$ERR")"
    helper=$(head -n 1 "$META/helper.pids")
    kill -s $signal "$TARN_PID"
    wait_tarn 10
    ((STATUS == 128 + $(kill -l $signal))) || fail "$CASE: exit status $STATUS after SIG$signal"
    wait_for all_gone "$helper" || fail "$CASE: the box helper stayed: $(ps -o pid,stat,args -p "$helper")"
    expect_unchanged
  done
  export DISPLAY=$shown
}

# all_gone PID...: none of these processes is left (a zombie awaiting its reaper counts
# as gone).
all_gone() {
  local pid state
  for pid in "$@"; do
    state=$(ps -o stat= -p "$pid")
    [[ -z $state || $state == Z* ]] || return 1
  done
}

# start_silent SOCKET: a server on SOCKET that accepts and never answers (SILENT_LOG gets
# a line for each connection it took), stopped when the test ends.
start_silent() {
  SILENT_LOG=$META/$CASE.mark SILENT_SOCKET=$1
  rm -f "$1"
  python3 "$here/silent_server.py" "$1" "$SILENT_LOG" &
  SILENT_PID=$!
  on_exit "kill $SILENT_PID 2>/dev/null; rm -f '$1'"
  wait_for test -S "$1" || fail "$CASE: the silent server did not start"
}
stop_silent() {
  kill "$SILENT_PID" 2>/dev/null
  wait "$SILENT_PID" 2>/dev/null
  rm -f "$SILENT_SOCKET"
}

silent_servers() {
  # A display server (DISPLAY=:N) or a sound server (PULSE_SERVER) that accepts and never
  # answers: after a bounded wait the demo says which server does not answer and goes on
  # as without it (no display: status 1, the log closed; no sound: the box "Can't init
  # bass", status 0); a stop signal during the wait ends it at once, as elsewhere, and
  # Escape once the window is open.
  local number display='' lock
  mkdir -p /tmp/.X11-unix 2>/dev/null
  if [[ -d /tmp/.X11-unix && -w /tmp/.X11-unix ]]; then
    for number in $(seq 640 699); do
      lock=/tmp/.X$number-lock
      [[ -e /tmp/.X11-unix/X$number || -e $lock ]] && continue
      # The lock keeps a real X server from taking the number meanwhile.
      (set -o noclobber && printf '%10d\n' $$ >"$lock") 2>/dev/null || continue
      on_exit "rm -f $lock"
      display=:$number
      break
    done
  fi
  [[ -n $display ]] || note "skipped the silent display server: no free display number in a writable /tmp/.X11-unix"
  local entry server signal
  for entry in display:none display:TERM sound:none sound:HUP sound:Escape; do
    server=${entry%%:*} signal=${entry#*:}
    [[ $server == display && -z $display ]] && continue
    new_case "case-silent-$server-server-$signal"
    snapshot
    ERR=$META/$CASE.err
    if [[ $server == display ]]; then
      start_silent "/tmp/.X11-unix/X${display#:}"
      (cd "$WORK" && DISPLAY=$display exec "$TARN") >/dev/null 2>"$ERR" &
      TARN_PID=$!
    else
      start_silent "$META/$CASE.pulse"
      (cd "$WORK" && PULSE_SERVER=unix:$META/$CASE.pulse SDL_AUDIODRIVER=pulseaudio exec "$TARN") \
        >/dev/null 2>"$ERR" &
      TARN_PID=$!
      press question Escape
    fi
    on_exit "kill -9 $TARN_PID 2>/dev/null"
    wait_for test -s "$SILENT_LOG" || fail "$CASE: the demo never connected; stderr: $(cat "$ERR")"
    if [[ $signal == Escape ]]; then
      press_until_ended "win32 kestro" Escape || fail "$CASE: Escape did not end the wait"
      wait_tarn 5
      expect_status $STATUS 0
      expect_log_lines "every logfile,sadly,ends."
    elif [[ $signal != none ]]; then
      kill -s "$signal" "$TARN_PID"
      wait_tarn 5
      ((STATUS == 128 + $(kill -l "$signal"))) || fail "$CASE: exit status $STATUS after SIG$signal"
      [[ $server == sound ]] && expect_log_lines "every logfile,sadly,ends."
    elif [[ $server == display ]]; then
      wait_tarn 30
      expect_status $STATUS 1
      expect_message "no display found (the display server at $display does not answer in "
      expect_log_lines "every logfile,sadly,ends."
    else
      press Error Return
      wait_tarn 10
      expect_status $STATUS 0
      expect_message "the sound server at unix:$META/$CASE.pulse does not answer in " "Can't init bass"
    fi
    stop_silent
    expect_unchanged tarn.log
  done
}

[[ $GROUP == display ]] || start_x 24
case $GROUP in
  pictures | music | log | display) $GROUP ;;
  *) fail "unknown group '$GROUP'" ;;
esac
note "$CASES $GROUP cases through tarn passed"
