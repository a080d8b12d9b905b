#!/usr/bin/env bash
# What the Windows build's waveOut player hands to the sound output under Wine: Wine's
# ALSA driver plays into an ALSA file plugin (a null device behind it, which drains
# about four times faster than real time), and the file holds the samples as played:
# 44,100 Hz 16-bit stereo, no resampling or mixing on the way (bit-exact, measured).
# After No, a few seconds of the song and Escape, the file must hold silence, the module's
# own samples (ModuleStream in the player's 2,048-frame blocks, from module_reads) in
# whole blocks, left and right in place, then FadeOut's 441-frame ramp, then silence.
#
# Usage: wine_sound_test.sh EXE ASSET_DIR WORK_DIR MODULE_READS
# Exits 77 (skip) when EXE is missing and TARN_WINE_REQUIRE_EXE is not 1.
set -uo pipefail
exe=$1 assets=$2 work=$3 module_reads=$4

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "wine-sound: $*"; }

if [[ ! -f $exe ]]; then
  [[ ${TARN_WINE_REQUIRE_EXE:-0} == 1 ]] && fail "$exe is missing: build it with cmake --preset win32"
  echo "SKIP: $exe is missing"
  exit 77
fi
for tool in wine wineboot wineserver Xvfb xdotool xwininfo; do
  command -v $tool >/dev/null || fail "'$tool' is not installed (scripts/setup --win32 installs it)"
done
rm -rf "$work"
mkdir -p "$work/home" "$work/run" || fail "cannot make $work"
cp "$assets"/*.tga "$assets"/pakuri2.s3m "$work/run/"
printf 'pcm.!default {\n  type file\n  slave.pcm null\n  file "%s"\n  format raw\n}\n' "$work/out.raw" \
  > "$work/home/.asoundrc"
export HOME=$work/home WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" PULSE_SERVER=unix:$work/no-pulse  # ALSA, not PulseAudio
unset WAYLAND_DISPLAY

xvfb_pid= TARN_PID=
cleanup() {
  [[ -n $TARN_PID ]] && kill "$TARN_PID" 2>/dev/null
  wineserver -k 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../x11_helpers.sh"
start_xvfb 24 1024x768 "$work"
xvfb_pid=$XVFB_PID
timeout 180 wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot -i failed"
timeout 120 wineserver -w

(cd "$work/run" && exec wine "$exe") >"$work/wine.log" 2>&1 &
TARN_PID=$!
question=$(wait_window question 60) || fail "no \"question\" box appeared"
xdotool key --window "$question" n 2>/dev/null
window=$(wait_window "win32 kestro" 60) || fail "no demo window appeared"
# Until 3 s of the song have been played (the file grows four times faster than that).
for _ in $(seq 600); do
  (( $(stat -c %s "$work/out.raw" 2>/dev/null || echo 0) > 4 * 44100 * 3 )) && break
  kill -0 $TARN_PID 2>/dev/null || fail "tarn.exe ended before it played 3 s"
  sleep 0.1
done
for press in $(seq 10); do
  xdotool windowfocus "$window" key --window "$window" Escape 2>/dev/null
  for _ in $(seq 15); do kill -0 $TARN_PID 2>/dev/null || break 2; sleep 0.2; done
done
kill -0 $TARN_PID 2>/dev/null && fail "tarn.exe did not end on Escape"
wait $TARN_PID
TARN_PID=
yes 2048 | head -n $(( $(stat -c %s "$work/out.raw") / 8192 + 2 )) > "$work/reads.txt"
"$module_reads" "$work/run/pakuri2.s3m" "$work/reads.txt" "$work/native.raw" || fail "module_reads failed"
python3 - "$work/out.raw" "$work/native.raw" <<'PY' || exit 1
import struct, sys
def words(path):
    data = open(path, "rb").read()
    return struct.unpack(f"<{len(data) // 2}h", data)
got, want = words(sys.argv[1]), words(sys.argv[2])
def fail(text):
    print("FAIL: " + text); sys.exit(1)
block, ramp = 2048, 441
lead = next(i for i, v in enumerate(got) if v) // 2 - next(i for i, v in enumerate(want) if v) // 2
if lead < 0: fail("the output starts with sound before the song's first sample")
if any(got[:2 * lead]): fail("sound before the song")
same = 0
while 2 * (lead + same) + 1 < len(got) and got[2 * (lead + same)] == want[2 * same] \
        and got[2 * (lead + same) + 1] == want[2 * same + 1]:
    same += 1
if same < 3 * 44100: fail(f"only {same} frames equal the module's; then {got[2 * (lead + same):][:6]} for {want[2 * same:][:6]}")
if same % block: fail(f"the sound departs from the module inside a block (after {same} frames)")
if not any(want[1:2 * same:2]): fail("the test song should sound on the right")
at = lead + same
if len(got) < 2 * (at + ramp): fail("the output ends before its ramp")
for j in range(ramp):
    for c in range(2):
        s, g = want[2 * (same + j) + c], ramp - 1 - j
        expect = abs(s * g) // ramp * (1 if s * g >= 0 else -1)
        if got[2 * (at + j) + c] != expect:
            fail(f"ramp frame {j} channel {c}: {got[2 * (at + j) + c]}, not {expect}")
if any(got[2 * (at + ramp):]): fail("sound after the ramp")
print(f"wine-sound: {same} frames of the module in {same // block} blocks, the 10 ms ramp, "
      f"{len(got) // 2 - at - ramp} frames of silence")
PY
