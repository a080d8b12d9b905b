#!/usr/bin/env python3
"""Frame digests: the finished frames of the whole demo, held against committed values.

Two captures are digested, both with the generated pictures and module:
  times  every 1/60 of an order from 0 to 20.05 through `tarn-capture --times`
  play   the demo as it plays at 60 fps through `tarn-capture --raw --song-times`
Each capture is cut into scene spans (the scenes `tarn-capture --scenes` lists, by the
song time of each frame); every span has one SHA-256 over its frames, and every frame a
short hash, so that a mismatch can name the first frame that differs and its song time.

Usage:
  frame_digests.py check CAPTURE ASSETS_DIR DIGEST_FILE {times|play}
  frame_digests.py check-program PROGRAM ASSETS_DIR DIGEST_FILE {times|play}
  frame_digests.py write CAPTURE ASSETS_DIR DIGEST_FILE
check-program holds another program's frames to a capture's digests, frame by frame:
PROGRAM RAW_FILE, run in a directory with the assets, writes its frames as --raw does
(tests/null_port's null-port-frames: the demo's own loop on the null port).
`write` renews the whole file; use it only when the pictures or the module change on
purpose (scripts/renew-digests), and commit the file with that change.
"""
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile

FRAME_BYTES = 320 * 200 * 4
TIMES_FRAMES = 1204  # k / 60 for k = 0 .. 1203: 0 to 20.05


def scene_ends(tool):
    """The scenes in song order with the song time each ends at, as the driver says."""
    lines = subprocess.run([tool, "--scenes"], stdout=subprocess.PIPE, check=True,
                           text=True).stdout.splitlines()
    return [(name, float(end)) for name, _, end, _ in (line.split() for line in lines)]


def scene_of(song_time, ends):
    """The scene that draws a frame: the first whose end is above its float t."""
    t = struct.unpack("f", struct.pack("f", song_time))[0]
    return next((name for name, end in ends if t < end), ends[-1][0])


def run(command, cwd):
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    done = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit("FAIL: %s exited with %d:\n%s" % (" ".join(command), done.returncode,
                                                   done.stderr))


def capture(kind, tool, assets, work):
    """Runs one capture in WORK; returns (song times, path of the raw frames)."""
    for name in os.listdir(assets):
        if name.endswith(".tga") or name.endswith(".s3m"):
            shutil.copy(os.path.join(assets, name), work)
    raw = os.path.join(work, kind + ".raw")
    if kind == "times":
        times = ["%.10f" % (k / 60) for k in range(TIMES_FRAMES)]
        with open(os.path.join(work, "times.txt"), "w") as f:
            f.write("\n".join(times) + "\n")
        run([tool, "--times", "times.txt", "--raw", raw], work)
    else:
        run([tool, "--raw", raw, "--song-times", "play.txt", "--quiet"], work)
        with open(os.path.join(work, "play.txt")) as f:
            times = f.read().split()
    frames = os.path.getsize(raw) // FRAME_BYTES
    if frames != len(times) or os.path.getsize(raw) % FRAME_BYTES:
        sys.exit("FAIL: %s capture wrote %d bytes for %d song times" %
                 (kind, os.path.getsize(raw), len(times)))
    return [float(t) for t in times], raw


def digest(kind, tool, assets):
    """Returns the spans [(scene, first, last, sha256)] and per-frame short hashes."""
    with tempfile.TemporaryDirectory() as work:
        times, raw = capture(kind, tool, assets, work)
        ends = scene_ends(tool)
        spans, frames = [], []
        with open(raw, "rb") as f:
            for index, t in enumerate(times):
                frame = f.read(FRAME_BYTES)
                frames.append(hashlib.sha256(frame).hexdigest()[:12])
                scene = scene_of(t, ends)
                if not spans or spans[-1][0] != scene:
                    spans.append([scene, index, index, hashlib.sha256()])
                spans[-1][2] = index
                spans[-1][3].update(frame)
        return times, [(s, a, b, h.hexdigest()) for s, a, b, h in spans], frames


def read_file(path, kind):
    spans, frames = [], []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#") or fields[1] != kind:
                continue
            if fields[0] == "span":
                spans.append((fields[2], int(fields[3]), int(fields[4]), fields[5]))
            elif fields[0] == "frames":
                frames.extend(fields[3:])
    return spans, frames


def check(tool, assets, path, kind):
    want_spans, want_frames = read_file(path, kind)
    if not want_spans:
        sys.exit("FAIL: %s holds no %s digests" % (path, kind))
    times, spans, frames = digest(kind, tool, assets)
    failed = False
    for index in range(max(len(frames), len(want_frames))):
        got = frames[index] if index < len(frames) else None
        want = want_frames[index] if index < len(want_frames) else None
        if got != want:
            where = ("song time %.10f" % times[index]) if index < len(times) else "past the end"
            print("FAIL: %s frame %d (%s) differs from the committed digest%s" %
                  (kind, index, where, "" if got and want else
                   " (the capture has %d frames, the file %d)" % (len(frames), len(want_frames))))
            failed = True
            break
    for span in spans:
        if span not in want_spans:
            print("FAIL: %s span %s frames %d-%d: sha256 %s is not the committed one" %
                  ((kind,) + span))
            failed = True
    if spans != want_spans and not failed:
        print("FAIL: %s spans differ from the committed ones" % kind)
        failed = True
    if failed:
        print("If the pictures or the module changed on purpose, renew with "
              "scripts/renew-digests and commit the file with the change.")
        sys.exit(1)
    for scene, first, last, sha in spans:
        print("%s %-8s frames %5d-%5d  %s" % (kind, scene, first, last, sha))
    print("%s: all %d frames match the committed digests" % (kind, len(frames)))


def check_program(program, assets, path, kind):
    _, want_frames = read_file(path, kind)
    if not want_frames:
        sys.exit("FAIL: %s holds no %s digests" % (path, kind))
    with tempfile.TemporaryDirectory() as work:
        for name in os.listdir(assets):
            if name.endswith(".tga") or name.endswith(".s3m"):
                shutil.copy(os.path.join(assets, name), work)
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        # The frames come through a pipe: the whole song is 2.4 GB of them.
        child = subprocess.Popen([program, "/dev/stdout"], cwd=work, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        frames = []
        while True:
            frame = child.stdout.read(FRAME_BYTES)
            if not frame:
                break
            frames.append(hashlib.sha256(frame).hexdigest()[:12])
        errors = child.stderr.read().decode(errors="replace")
        if child.wait() != 0:
            sys.exit("FAIL: %s exited with %d:\n%s" % (program, child.returncode, errors))
    for index in range(max(len(frames), len(want_frames))):
        got = frames[index] if index < len(frames) else None
        want = want_frames[index] if index < len(want_frames) else None
        if got != want:
            sys.exit("FAIL: %s frame %d differs from the %s capture's committed digest%s" %
                     (os.path.basename(program), index, kind, "" if got and want else
                      " (the program drew %d frames, the file has %d)" %
                      (len(frames), len(want_frames))))
    print("%s: all %d frames match the %s capture's digests" %
          (os.path.basename(program), len(frames), kind))


def write(tool, assets, path):
    lines = ["# Frame digests of the whole demo with the generated assets, written by",
             "# scripts/renew-digests. Renew them only when the pictures or the module change",
             "# on purpose, in the same commit. span KIND SCENE FIRST LAST SHA256 covers the",
             "# frames FIRST..LAST; frames KIND FIRST HASH... gives each frame's short hash."]
    for kind in ("times", "play"):
        _, spans, frames = digest(kind, tool, assets)
        lines += ["span %s %s %d %d %s" % ((kind,) + s) for s in spans]
        for first in range(0, len(frames), 10):
            lines.append("frames %s %d %s" % (kind, first, " ".join(frames[first:first + 10])))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote %s" % path)


def main(argv):
    if len(argv) == 6 and argv[1] == "check" and argv[5] in ("times", "play"):
        check(os.path.abspath(argv[2]), argv[3], argv[4], argv[5])
    elif len(argv) == 6 and argv[1] == "check-program" and argv[5] in ("times", "play"):
        check_program(os.path.abspath(argv[2]), argv[3], argv[4], argv[5])
    elif len(argv) == 5 and argv[1] == "write":
        write(os.path.abspath(argv[2]), argv[3], argv[4])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
