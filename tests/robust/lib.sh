# Shared helpers of the bad-input tests (sourced). Each case runs a real program in a
# fresh working directory of its own and checks three things: the exit status, the
# message (which must name the file and the problem), and the directory listing before
# and after (only the program's own files may appear; nothing else may change).
#
# The caller sets: ASSETS (the generated run directory), FIXTURES (tarn-robust-fixtures).

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "robust: $*"; }

ROOT=$(mktemp -d /tmp/tarn-robust.XXXXXX)
chmod 755 "$ROOT"  # cases run as an unprivileged user need to reach their directory
SANDBOX_HOME=$ROOT/home
mkdir -m 1777 "$SANDBOX_HOME"
META=$ROOT/meta  # the tests' own files: messages, times, pictures taken
mkdir -m 755 "$META"
export HOME=$SANDBOX_HOME XDG_CONFIG_HOME=$SANDBOX_HOME XDG_CACHE_HOME=$SANDBOX_HOME
# PulseAudio's client keeps a runtime link in the home; nothing else may appear there.
LIBRARY_CACHES='pulse'
CASES=0
_cleanups=()
cleanup() {
  local c
  for c in "${_cleanups[@]}"; do eval "$c"; done
  chmod -R u+rwX "$ROOT" 2>/dev/null
  rm -rf "$ROOT"
}
trap cleanup EXIT
on_exit() { _cleanups+=("$1"); }

# new_case NAME: a working directory with the ten pictures and the module, in $WORK.
new_case() {
  CASE=$1
  WORK=$ROOT/$CASE
  mkdir -m 755 "$WORK" || fail "$CASE: cannot make $WORK"
  cp "$ASSETS"/*.tga "$ASSETS"/pakuri2.s3m "$WORK"/
  CASES=$((CASES + 1))
}

# The listing that must not change: every entry with its type, size and time of change.
listing() {
  (cd "$1" && find . -mindepth 1 -printf '%P %y %s %C@\n' 2>/dev/null | sort)
}
snapshot() { BEFORE=$(listing "$WORK"); HOME_BEFORE=$(listing "$SANDBOX_HOME"); }

# expect_unchanged [ALLOWED...]: the directory is as before, except for the named
# entries (the program's own outputs), which may appear or change; HOME is untouched.
expect_unchanged() {
  local pattern='^$' name
  for name in "$@"; do pattern+="|^$name( |/)"; done
  local before after
  before=$(grep -Ev "$pattern" <<<"$BEFORE")
  after=$(listing "$WORK" | grep -Ev "$pattern")
  [[ $before == "$after" ]] ||
    fail "$CASE: the working directory changed:"$'\n'"$(diff <(echo "$before") <(echo "$after"))"
  # Mesa's shader cache and PulseAudio's runtime link are written by the system's own
  # libraries under SDL, whatever the program does: noted, never ours.
  local home_now
  home_now=$(listing "$SANDBOX_HOME" | grep -Ev "^($LIBRARY_CACHES)( |/)" || true)
  [[ $home_now == "$(grep -Ev "^($LIBRARY_CACHES)( |/)" <<<"$HOME_BEFORE")" ]] ||
    fail "$CASE: something was written to HOME: $home_now"
  local strays
  strays=$(cd "$ROOT" && ls -A | grep -Ev "^(home|meta|case-.*)$" || true)
  [[ -z $strays ]] || fail "$CASE: files appeared beside the working directory: $strays"
}

# expect_status GOT WANTED: a crash (signal, sanitizer abort) or a timeout is named as such.
expect_status() {
  local got=$1 want=$2
  ((got == 124)) && fail "$CASE: did not finish in time (a hang)"
  ((got >= 128)) && fail "$CASE: killed by signal $((got - 128)) (a crash): $(tail -n 5 "$ERR")"
  ((got == want)) || fail "$CASE: exit status $got, expected $want; stderr: $(tail -n 5 "$ERR")"
}
expect_message() {  # expect_message TEXT...: stderr holds each text
  local text
  for text in "$@"; do
    grep -qF -- "$text" "$ERR" || fail "$CASE: stderr lacks '$text': $(cat "$ERR")"
  done
}
expect_quiet() {  # nothing on stderr but the sanitizers' silence
  [[ ! -s $ERR ]] || fail "$CASE: unexpected message: $(cat "$ERR")"
}

# as_user: the command run as an unprivileged user where we are root, so that
# permissions apply. AS_USER_SKIP holds the reason when that is impossible.
AS_USER=() AS_USER_SKIP=
if [[ $(id -u) == 0 ]]; then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    AS_USER=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --)
  elif command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
    AS_USER=(runuser -u nobody --)
  else
    AS_USER_SKIP="running as root without setpriv or runuser: permissions cannot stop root"
  fi
fi

# Variants of one picture file, in place in $WORK. Prints nothing; fails on error.
make_picture_variant() {  # make_picture_variant KIND FILE
  local kind=$1 file=$WORK/$2
  case $kind in
    missing) rm -f "$file" ;;
    empty) : >"$file" ;;
    100-bytes) truncate -s 100 "$file" ;;
    64785-bytes) truncate -s 64785 "$file" ;;
    64786-bytes) truncate -s 64786 "$file" ;;
    10-MB) head -c 10485760 /dev/urandom >>"$file" && truncate -s 10485760 "$file" ;;
    directory) rm -f "$file" && mkdir "$file" ;;
    fifo) rm -f "$file" && mkfifo "$file" ;;  # opened, it would wait for a writer for ever
    device) rm -f "$file" && ln -s /dev/zero "$file" ;;  # an endless one, through a link
    unreadable) chmod 000 "$file" ;;
    read-fails-part-way) ;;  # the file is good; its reads fail (see failing_reads)
    *) "$FIXTURES" picture "$kind" "$file" "$file.new" && mv "$file.new" "$file" ||
         fail "$CASE: cannot make the $kind variant" ;;
  esac
}

# Broken variants of the module, in place in $WORK; truncated-N keeps its first N bytes.
make_module_variant() {  # make_module_variant KIND
  local file=$WORK/pakuri2.s3m
  case $1 in
    missing) rm -f "$file" ;;
    empty) : >"$file" ;;
    random) head -c 4096 /dev/urandom >"$file" ;;
    truncated-*) truncate -s "${1#truncated-}" "$file" ;;
    directory) rm -f "$file" && mkdir "$file" ;;
    fifo | device) make_picture_variant "$1" pakuri2.s3m ;;
    size-cap) truncate -s 64M "$file" ;;  # the module padded to exactly the cap (sparse)
    one-over-cap) truncate -s $((64 * 1048576 + 1)) "$file" ;;
    no-orders) cp "$MODULES/no-orders.s3m" "$file" ;;
    huge) truncate -s 100M "$file" ;;  # sparse: costs no disk
    read-fails-part-way) ;;  # the file is good; its reads fail (see failing_reads)
    *) fail "$CASE: unknown module variant '$1'" ;;
  esac
}

# failing_reads FILE AFTER: sets FAILING to the command prefix under which reads of FILE
# (its last path component) fail with EIO after AFTER bytes, as on a failing disk.
failing_reads() {
  [[ -n ${TARN_FAILING_READS:-} ]] || fail "TARN_FAILING_READS (the preload library) is not set"
  FAILING=(env LD_PRELOAD="$TARN_FAILING_READS" TARN_FAIL_READ="$1" TARN_FAIL_AFTER="$2"
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
}

# wait_for COMMAND...: until the command succeeds; false after 120 s (a condition
# awaited, never a fixed pause).
wait_for() {
  for _ in $(seq 1200); do "$@" && return 0; sleep 0.1; done
  return 1
}

size_is() { [[ $(stat -c %s "$1" 2>/dev/null) == "$2" ]]; }  # size_is FILE BYTES

# start_bg COMMAND...: runs it in $WORK in the background (stderr to $ERR, PID in BG_PID).
start_bg() {
  ERR=$META/$CASE.err
  (cd "$WORK" && exec "$@") 2>"$ERR" &
  BG_PID=$!
  on_exit "kill -9 $BG_PID 2>/dev/null"
}
bg_running() { kill -0 "$BG_PID" 2>/dev/null; }
# stop_bg SIGNAL: sends it; STATUS is the exit status (124 when it had not ended 60 s
# later: a signal that was not honoured).
stop_bg() {
  kill -s "$1" "$BG_PID"
  if wait_for_end; then
    wait "$BG_PID"
    STATUS=$?
  else
    kill -9 "$BG_PID" 2>/dev/null
    wait "$BG_PID" 2>/dev/null
    STATUS=124
  fi
}
wait_for_end() { for _ in $(seq 600); do bg_running || return 0; sleep 0.1; done; return 1; }
# expect_stopped_by SIGNAL: the program caught it, said so, and exited 128 + its number.
expect_stopped_by() {
  local want=$((128 + $(kill -l "$1")))
  ((STATUS != 124)) || fail "$CASE: SIG$1 was not honoured within a minute"
  ((STATUS == want)) || fail "$CASE: exit status $STATUS after SIG$1, expected $want: $(tail -n 5 "$ERR")"
  expect_message "interrupted"
}

# broken_stderr COMMAND...: runs it with standard error on a pipe whose reader has gone
# (every write to it fails with EPIPE, or kills a program that does not ignore SIGPIPE),
# with SIGPIPE at its default action as a shell would leave it.
broken_stderr() {
  python3 -c 'import os, signal, sys
r, w = os.pipe()
os.close(r)
os.dup2(w, 2)
os.close(w)
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
os.execvp(sys.argv[1], sys.argv[1:])' "$@"
}
