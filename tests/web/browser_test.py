#!/usr/bin/env python3
"""The web build's page in a browser engine (browsers.py: chromium, firefox, webkit),
served from 127.0.0.1 by this script.

Usage: browser_test.py ENGINE SITE_DIR NATIVE_CAPTURE ASSET_DIR WORK_DIR CASE...
Cases:
  check        ?check=times.txt renders the whole song in the browser; every frame's
               SHA-256, taken from wasm memory, equals the native tarn-capture's; the
               last one, put on a canvas as the demo presents it, reads back its colours;
               by the program the page picks (the SIMD one, in all three engines) and by the plain
               one (?program=plain)
  play         the start screen, No, the sound running (AudioWorklet), the song time
               advancing and never going back, frames on the canvas (screenshots not
               black and changing), Escape ends it: end screen, sound stopped, log lines
  fallback     the same through the ScriptProcessorNode output (?audio=scriptprocessor),
               the question answered with the N key
  fullscreen   Yes: the stage goes full screen; leaving full screen ends the demo
  suspend      the audio context suspended for 5 s: the heard sample (and so the picture)
               holds, and after the resume goes on in step with the sound
  away         full screen left for another tab: paused, "continue" goes on in full
               screen; leaving it then (Escape) ends the demo
  layout       pages of sizes and device pixel ratios that hold no whole multiple exactly:
               the canvas fits, centred, at the largest whole multiple where twice fits
  hidden       the page 10 s behind another: no dry run, in step at once on return
  files        the page's scripts and files missing, broken, cut short or late: the
               message names the file (and the bytes that came), no browser error text
  nosound      no output starts: the page says why and plays silently when asked (Firefox
               with no sound server at all; elsewhere a resume that never settles); a
               refused resume and a refused rate said as such; told to stop, the demo's
               own message ("Can't init bass")
  ending       a short module: the demo ends by itself after order 20; play again plays
  assets       missing or broken files, no WebAssembly, no Web Audio: the page's message
               names what is wrong, says what to do and nothing waits
  seek_check   ?check= with seeks (&seek=) into the title, the tunnel and the spheres
               near their far ends, and into the finale: the digests equal the native
               tarn-capture --times digests of the same sequence with the replayed frames
               (the scene's frames from its start) put in before each
  links        #t= links into the title, the tunnel and the spheres near their far ends and
               into the finale, and #t=1m23s: the first frame shown is the frame asked for,
               exactly (its digest on the canvas against the native run from the start), the
               sound restarted at its sample
  pause_seek   Space holds picture and heard time (no frame drawn) and the address's
               fragment holds the moment; after it, and after the arrows (5 s on and back)
               and Home, the frames are exact and the heard time runs at real speed
  check_refused  nan, 1abc, -inf, 1e39 in a ?check= times file are refused by name; a
               ?check= from another origin is refused; nothing of the loading screen stays
  phone        390x844 with touch: the hint speaks of taps, a tap starts it, the picture
               fills the width, a tap shows the controls, the close button ends it
  timeline     the scene marks stand at the native scenes' first frames; a click on one
               goes there, frame-exact; the end screen's scene buttons play from a scene
  single_file  tarn.html (beside the site folder) copied alone into an empty folder and
               opened from file://: the sound runs through the AudioWorklet, frames reach
               the canvas and change
Exit status 77 (skip) when the site is missing and TARN_WEB_REQUIRE is not 1.
"""
import hashlib
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browsers import open_browser, missing_program  # noqa: E402
from cdp import ProtocolError  # noqa: E402
from png_pixels import png_pixels  # noqa: E402

FrameBytes = 320 * 200 * 4
FastModule = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                          "..", "fuzz", "corpus", "module_stream", "fast.s3m")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# Put into the served index.html before the page's own scripts: the page's console lines
# and uncaught errors are kept for the test (the same way in every engine).
TestHooks = """<script>
window.tarnTest = {console: [], errors: []};
for (const kind of ['log', 'warn', 'error']) {
  const write = console[kind].bind(console);
  console[kind] = (...args) => { tarnTest.console.push(args.map(String).join(' ')); write(...args); };
}
addEventListener('error', (event) => tarnTest.errors.push(String(event.message)));
addEventListener('unhandledrejection', (event) =>
  tarnTest.errors.push(String(event.reason && event.reason.message || event.reason)));
</script>"""


class Cut:
    """A body that claims `claimed` bytes and sends only `body`, then closes (stall=False) or
    holds the connection open until the site closes (stall=True)."""

    def __init__(self, body, claimed, stall=False):
        self.body, self.claimed, self.stall = body, claimed, stall


class Site:
    """Serves the site folder on 127.0.0.1 (a free port), with files replaced for a case:
    replace[name] = bytes, None for a 404, or a Cut; before_load is script run in the
    page before its own."""

    def __init__(self, root, extra):
        self.root, self.extra, self.replace, self.before_load = root, extra, {}, None
        self.closing = threading.Event()
        site = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=site.root, **kwargs)

            def do_GET(self):
                name = self.path.split("?")[0].lstrip("/") or "index.html"
                body = site.replace.get(name, site.extra.get(name, ...))
                if name == "index.html" and body is ...:
                    with open(os.path.join(site.root, name), "rb") as f:
                        body = f.read()
                    hooks = TestHooks + (f"<script>{site.before_load}</script>" if site.before_load else "")
                    body = body.replace(b"<head>", b"<head>" + hooks.encode(), 1)
                if isinstance(body, Cut):
                    self.send_response(200)
                    self.send_header("Content-Length", str(body.claimed))
                    self.send_header("Content-Type", self.guess_type(name))
                    self.end_headers()
                    self.wfile.write(body.body)
                    self.wfile.flush()
                    if body.stall:
                        site.closing.wait(120)
                    self.close_connection = True
                elif body is None:
                    self.send_error(404, "Not Found")
                elif body is ...:
                    super().do_GET()
                else:
                    self.send_response(200)
                    self.send_header("Content-Length", str(len(body)))
                    self.send_header("Content-Type", self.guess_type(name))
                    self.end_headers()
                    self.wfile.write(body)

            def end_headers(self):  # each case serves other bytes under the same names
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def log_message(self, *args):
                pass

        Handler.extensions_map = dict(Handler.extensions_map, **{".wasm": "application/wasm"})
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_port}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.closing.set()
        self.server.shutdown()


def whole_song_times():
    return "".join("%.10f\n" % (k / 60) for k in range(1204))


def native_digests(capture, assets, work, times):
    folder = os.path.join(work, "native")
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(assets):
        if name.endswith(".tga"):
            shutil.copy(os.path.join(assets, name), folder)
    with open(os.path.join(folder, "times.txt"), "w") as f:
        f.write(times)
    # Streamed, so that a long replay costs no disk.
    run = subprocess.Popen([capture, "--times", "times.txt", "--raw", "/dev/stdout"], cwd=folder,
                           stdout=subprocess.PIPE)
    digests, last = [], b""
    while len(frame := run.stdout.read(FrameBytes)) == FrameBytes:  # a buffered read: whole frames
        digests.append(hashlib.sha256(frame).hexdigest())
        last = frame
    check(run.wait() == 0, f"the native tarn-capture --times failed ({run.returncode})")
    native_digests.last_frame = last
    return digests


def canvas_digest(frame):
    """The SHA-256 of a frame's words as the page puts them on its canvas (RGBA bytes,
    opaque): what the page records of the first frame after a seek."""
    rgba = bytearray(len(frame))
    rgba[0::4], rgba[1::4], rgba[2::4] = frame[2::4], frame[1::4], frame[0::4]
    rgba[3::4] = b"\xff" * (len(frame) // 4)
    return hashlib.sha256(rgba).hexdigest()


def case_check(browser, site, args):
    times = site.extra["times.txt"].decode()
    expected = native_digests(args.capture, args.assets, args.work, times)
    scenes = native_scenes(args.capture, times)
    for query, program in (("", "tarn"), ("&program=plain", "tarn-plain")):
        check_program(browser, site, expected, scenes, query, program)


def native_scenes(capture, times):
    """The driver's scenes from tarn-capture --scenes (name, begins, carries state), and the
    index of the scene of each time, as 32-bit floats."""
    native = subprocess.run([capture, "--scenes"], stdout=subprocess.PIPE, check=True,
                            text=True).stdout.split()
    table = [(name, float(begins), float(end), state != "none")
             for name, begins, end, state in zip(*[iter(native)] * 4)]
    f32 = [struct.unpack("f", struct.pack("f", float(t)))[0] for t in times.split()]
    of = [next((i for i, (_, _, end, _) in enumerate(table) if t < end), len(table) - 1)
          for t in f32]
    return {"names": [[name, begins, carries] for name, begins, _, carries in table],
            "times": f32, "of": of}


def check_scenes(page, scenes):
    """The module tells the page the native driver's scenes, the same for every time checked."""
    got = page.evaluate("(() => { const m = window.tarn.module; const times = %s;"
                        " return {names: Array.from({length: m._tarn_scene_count()}, (_, i) =>"
                        " [m.UTF8ToString(m._tarn_scene_name(i)), m._tarn_scene_begins(i),"
                        " m._tarn_scene_carries_state(i) === 1]),"
                        " of: times.map((t) => m._tarn_scene_of(t))}; })()"
                        % json.dumps(scenes["times"]))
    check(got["names"] == scenes["names"],
          f"the page's scenes {got['names']} are not the driver's {scenes['names']}")
    check(got["of"] == scenes["of"], "the page puts a song time in another scene than the driver does")


def check_program(browser, site, expected, scenes, query, program):
    page = open_page(browser, site, "?check=times.txt" + query)
    page.wait_for("['done', 'stopped'].includes(document.body.dataset.state)", timeout=600)
    picked = page.evaluate("window.tarn.program")
    check(picked == program, f"the page ran {picked}.wasm, not {program}.wasm")
    lines = page.evaluate("window.tarn.check || document.getElementById('result').textContent")
    check(isinstance(lines, list), f"the check mode stopped: {lines}")
    check(len(lines) == len(expected), f"{len(lines)} frames from the browser, {len(expected)} native")
    for line, digest in zip(lines, expected):
        index, t, got = line.split()
        check(got == digest, f"frame {index} (song time {t}) differs from the native build's")
    canvas = page.evaluate("window.tarn.canvasCheck")
    check(canvas["wrong"] == 0 and canvas["lit"] > 1000,
          f"the last frame on a canvas: {canvas['wrong']} of {canvas['pixels']} pixels show other colours"
          f" ({canvas['lit']} lit)")
    print(f"check: all {len(lines)} frames drawn in {browser.name} by {program}.wasm equal the native"
          f" build's; on a canvas the last shows the colours of its words ({canvas['lit']} lit pixels)")
    check_scenes(page, scenes)


def native_song_times(capture, assets, work):
    """Every frame's song time in a native capture at 60 frames a second."""
    folder = os.path.join(work, "song-times")
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(assets):
        if name.endswith(".tga") or name.endswith(".s3m"):
            shutil.copy(os.path.join(assets, name), folder)
    subprocess.run([capture, "--song-times", "times.txt", "--quiet"], cwd=folder, check=True)
    with open(os.path.join(folder, "times.txt")) as f:
        return [line.strip() for line in f if line.strip()]


def scene_starts(capture, assets, work, times):
    """The first frame of each scene, by the scenes tarn-capture --scenes names (name,
    begin, end, state) on the frames' 32-bit float times."""
    folder = os.path.join(work, "song-times")
    lines = subprocess.run([capture, "--scenes"], cwd=folder, check=True, capture_output=True,
                           text=True).stdout.split("\n")
    floats = [struct.unpack("f", struct.pack("f", float(t)))[0] for t in times]
    starts = {}
    for line in filter(None, lines):
        name, begin, end, _ = line.split()
        starts[name] = next(k for k, t in enumerate(floats) if float(begin) <= t < float(end))
    return starts


# A link into each scene: the frame asked for (the far end of the scenes that carry
# state, where the replay is longest), and whether the scene carries state.
def link_targets(starts, frames):
    return [("title", starts["tunnel"] - 40, True), ("tunnel", starts["spheres"] - 30, True),
            ("spheres", starts["finale"] - 30, True), ("finale", frames - 200, False)]


def case_seek_check(browser, site, args):
    times = native_song_times(args.capture, args.assets, args.work)
    starts = scene_starts(args.capture, args.assets, args.work, times)
    targets = link_targets(starts, len(times))
    # The page: a second of the title, then a jump into each scene, 20 frames there. The
    # native frames of each jump: a run of its own (a seek plays the moment as a run from
    # the start does) of the scene's frames from its start, the replay, then the 20.
    page_times, seeks = times[:60], []
    expected = native_digests(args.capture, args.assets, os.path.join(args.work, "start"),
                              "".join(t + "\n" for t in times[:60]))
    for name, k, carries in targets:
        seeks.append(len(page_times))
        page_times = page_times + times[k:k + 20]
        first = starts[name] if carries else k
        digests = native_digests(args.capture, args.assets, os.path.join(args.work, name),
                                 "".join(t + "\n" for t in times[first:k + 20]))
        expected += digests[k - first:]
    site.extra["seek-times.txt"] = "".join(t + "\n" for t in page_times).encode()
    page = open_page(browser, site, "?check=seek-times.txt&seek=" + ",".join(map(str, seeks)))
    page.wait_for("['done', 'stopped'].includes(document.body.dataset.state)", timeout=600)
    lines = page.evaluate("window.tarn.check || document.getElementById('result').textContent")
    check(isinstance(lines, list), f"the check mode with seeks stopped: {lines}")
    check(len(lines) == len(expected), f"{len(lines)} frames from the browser, {len(expected)} expected")
    for line, digest in zip(lines, expected):
        i, t, got = line.split()
        check(got == digest, f"frame {i} (song time {t}) after a seek differs from the native run with the replay")
    replayed = page.evaluate("window.tarn.replayed")
    seek_ms = page.evaluate("window.tarn.seekMs")
    report = ", ".join(f"{name} frame {k}: {n} replayed in {ms:.0f} ms"
                       for (name, k, _), n, ms in zip(targets, replayed, seek_ms))
    print(f"seek_check: after a seek into each scene the digests equal the native run's with the replay ({report})")


def float32(text):
    return struct.unpack("f", struct.pack("f", float(text)))[0]


def start_playing(page, tap=False):
    wait_for_start(page)
    (page.tap if tap else page.click)("#no")
    page.wait_for("window.tarn.page.stats.frames > 0 || ['stopped', 'ended'].includes(document.body.dataset.state)")
    check(state(page) == "playing", f"the demo did not play: {messages(page)}")


def moved(page, count):
    """The first frames after the last `count` seeks: song time, heard sample, digest."""
    page.wait_for(f"window.tarn.page.stats.moved.length >= {count} && "
                  "window.tarn.page.stats.moved.every((m) => m.digest)", 60)
    return page.evaluate("window.tarn.page.stats.moved")


def check_moment(got, times, frame, what):
    check(got["heard"] == frame * 735, f"{what}: the sound restarted at sample {got['heard']}, not {frame * 735}")
    check(got["songTime"] == float32(times[frame]),
          f"{what}: the first frame is at song time {got['songTime']}, not frame {frame}'s {times[frame]}")


def case_links(browser, site, args):
    times = native_song_times(args.capture, args.assets, args.work)
    starts = scene_starts(args.capture, args.assets, args.work, times)
    report = []
    for name, k, carries in link_targets(starts, len(times)):
        first = starts[name] if carries else k
        native_digests(args.capture, args.assets, os.path.join(args.work, name),
                       "".join(t + "\n" for t in times[first:k + 1]))
        expected = canvas_digest(native_digests.last_frame)
        page = open_page(browser, site, f"#t={k / 60:.3f}")
        start_playing(page)
        got = moved(page, 1)[0]
        check_moment(got, times, k, f"#t={k / 60:.3f} ({name})")
        check(got["digest"] == expected, f"#t={k / 60:.3f} ({name}): the first frame on the canvas is not"
              f" frame {k} of a run from the start")
        shown = page.evaluate("window.tarn.page.stats.firstFrameMs")
        report.append(f"{name} {k / 60:.2f} s: frame {k} after {shown:.0f} ms")
        browser.close_pages()
    # A moment written in minutes and seconds.
    page = open_page(browser, site, "#t=1m23s")
    start_playing(page)
    check_moment(moved(page, 1)[0], times, 83 * 60, "#t=1m23s")
    print(f"links: each link showed its moment, frame-exact ({'; '.join(report)}); #t=1m23s is frame 4980")


def case_pause_seek(browser, site, args):
    times = native_song_times(args.capture, args.assets, args.work)
    page = open_page(browser, site)
    start_playing(page)
    page.wait_for("window.tarn.page.stats.songTime > 0.2")
    # Space pauses picture and sound together: no frame is drawn, the heard time holds.
    page.press(" ")
    page.wait_for("window.tarn.page.audio.paused && window.tarn.page.audio.context.state === 'suspended'", 10)
    held = page.evaluate("[window.tarn.page.stats.frames, window.tarn.page.audio.heardSample(), location.hash,"
                         " window.tarn.page.stats.lastHeard]")
    time.sleep(1)
    later = page.evaluate("[window.tarn.page.stats.frames, window.tarn.page.audio.heardSample()]")
    check(later[0] == held[0] and later[1] == held[1],
          f"while paused the picture or the heard time moved on: {held[:2]} -> {later}")
    frame = round(held[3] / 735)
    check(held[2] == f"#t={round(frame / 60, 3):g}", f"paused at frame {frame}, the address says {held[2]!r}")
    page.press(" ")
    page.wait_for("!window.tarn.page.audio.paused && window.tarn.page.stats.frames > %d" % (held[0] + 30), 10)
    rate = heard_rate(page)
    check(0.97 < rate < 1.03, f"after the pause the heard time runs at {rate:.3f} of real time")
    # The arrows go 5 s on and back, frame-exact, the sound restarted at the frame's sample.
    count = 0
    for key, step in (("ArrowRight", 300), ("ArrowLeft", -300)):
        here = round(page.evaluate("window.tarn.page.audio.heardSample()") / 735)
        page.press(key)
        count += 1
        got = moved(page, count)[-1]
        target = max(0, here + step)
        check(abs(got["heard"] / 735 - target) <= 2, f"{key}: from frame {here} to {got['heard'] / 735}")
        check_moment(got, times, round(got["heard"] / 735), key)
        rate = heard_rate(page)
        check(0.97 < rate < 1.03, f"after {key} the heard time runs at {rate:.3f} of real time")
    # Two quick presses go 10 s on (the second counts from where the first goes).
    here = round(page.evaluate("window.tarn.page.audio.heardSample()") / 735)
    page.press("ArrowRight")
    page.press("ArrowRight")
    page.wait_for(f"window.tarn.page.stats.moved.length > {count} && !window.tarn.page.seekPending", 30)
    time.sleep(0.3)
    count = len(moved(page, count + 1))
    last = moved(page, count)[-1]
    check(abs(last["heard"] / 735 - (here + 600)) <= 30, f"two presses of → went from frame {here} to"
          f" {last['heard'] / 735}, not about {here + 600}")
    page.press("Home")
    check_moment(moved(page, count + 1)[-1], times, 0, "Home")
    print("pause_seek: Space held picture and heard time, the address held the moment, and both went on"
          " at real speed; the arrows and Home moved to exact frames with the sound restarted there")


def heard_rate(page):
    """How fast the heard sample runs against the page's clock over a second."""
    a = page.evaluate("[performance.now(), window.tarn.page.audio.heardSample()]")
    time.sleep(1)
    b = page.evaluate("[performance.now(), window.tarn.page.audio.heardSample()]")
    return (b[1] - a[1]) / 44.1 / (b[0] - a[0])


# A times file the check mode must refuse, and what its message must say.
RefusedTimes = [
    ("0\nnan\n", 'bad-times.txt:2: not a song time: "nan"'),
    ("1abc\n", 'bad-times.txt:1: not a song time: "1abc"'),
    ("0\n-inf\n", 'bad-times.txt:2: not a song time: "-inf"'),
    ("1e39\n", 'bad-times.txt:1: not a song time: "1e39" (beyond the range of a 32-bit float)'),
]


def case_check_refused(browser, site, args):
    for text, expected in RefusedTimes:
        site.extra["bad-times.txt"] = text.encode()
        page = open_page(browser, site, "?check=bad-times.txt")
        page.wait_for("['done', 'stopped'].includes(document.body.dataset.state)")
        shown = page.evaluate("document.body.innerText")
        check(state(page) == "stopped" and expected in shown, f"{text!r}: the page says {shown!r}")
        check(page.evaluate("document.getElementById('stage').hidden"), "the loading screen stayed after the check")
        browser.close_pages()
    other = site.url.replace("127.0.0.1", "localhost") + "times.txt"
    page = open_page(browser, site, "?check=" + other)
    page.wait_for("['done', 'stopped'].includes(document.body.dataset.state)")
    shown = page.evaluate("document.body.innerText")
    check(state(page) == "stopped" and "refused" in shown and other in shown,
          f"a check from another origin: the page says {shown!r}")
    print(f"check_refused: nan, 1abc, -inf, 1e39 refused by name; another origin refused: {shown.strip()}")


def case_phone(browser, site, args):
    page = browser.open_page(390, 844)
    page.set_phone(390, 844, 3)
    url = site.url
    page.navigate(url)
    page.wait_for(f"location.href === {json.dumps(url)} && document.getElementById('messages') !== null")
    wait_for_start(page)
    hints = page.evaluate("[...document.querySelectorAll('#start .hint')].filter((e) => e.offsetParent).map((e) => e.textContent)")
    check(len(hints) == 1 and "tap" in hints[0] and "Space" not in hints[0] and "Esc" not in hints[0],
          f"on a phone the start screen hints {hints}")
    start_playing(page, tap=True)
    width = page.evaluate("[document.getElementById('screen').getBoundingClientRect().width, innerWidth]")
    check(width[0] == width[1] == 390, f"on a 390 px wide phone the picture is {width[0]} px wide")
    check(page.evaluate("!document.getElementById('close').hidden"), "no close button while it plays")
    page.wait_for("document.getElementById('controls').hidden", 10)  # shown a while at the start
    page.tap("#screen")
    page.wait_for("!document.getElementById('controls').hidden", 5)
    page.tap("#close")
    page.wait_for("document.body.dataset.state !== 'playing'", 10)
    check(state(page) == "ended", f"the close button did not end the demo: {state(page)}")
    print("phone: 390x844: tap to start, the hint speaks of taps, the picture 390 px wide, a tap shows the"
          " controls, the close button ended it")


def case_timeline(browser, site, args):
    times = native_song_times(args.capture, args.assets, args.work)
    starts = scene_starts(args.capture, args.assets, args.work, times)
    page = open_page(browser, site)
    start_playing(page)
    page.evaluate("window.tarn.page.controls.show()")
    marks = page.evaluate("Object.fromEntries([...document.querySelectorAll('.scene-mark')]"
                          ".map((m) => [m.dataset.scene, +m.dataset.second]))")
    check(marks.keys() == starts.keys() and all(abs(marks[name] - k / 60) < 0.001 for name, k in starts.items()),
          f"the timeline marks the scenes at {marks}, the native scenes start at "
          f"{ {name: k / 60 for name, k in starts.items()} }")
    # A click on the spheres' mark goes to the spheres' first frame (give or take a pixel).
    x, y, w = page.evaluate("(() => { const r = document.getElementById('timeline').getBoundingClientRect();"
                            " return [r.x, r.y + r.height / 2, r.width]; })()")
    page.evaluate("window.tarn.page.controls.show()")
    page._pointer_click(int(x + w * starts["spheres"] / len(times)) + 1, int(y))
    got = moved(page, 1)[0]
    frame = got["heard"] / 735
    check(abs(frame - starts["spheres"]) < len(times) / w * 2 + 1,
          f"a click on the spheres' mark went to frame {frame}, not near {starts['spheres']}")
    check_moment(got, times, round(frame), "timeline click")
    # The end screen's buttons start the scenes.
    page.press("Escape")
    page.wait_for("document.body.dataset.state === 'ended'", 10)
    page.click('#end-scenes button[data-scene="tunnel"]')
    page.wait_for("document.body.dataset.state === 'playing'", 10)
    check_moment(moved(page, 1)[0], times, starts["tunnel"], "the end screen's tunnel button")
    print(f"timeline: the marks stand at the scenes' first frames ({marks}); a click went to frame {frame:.0f};"
          " the end screen's tunnel button played from the tunnel's first frame")


def open_page(browser, site, query="", before_load=None, size=(1280, 800)):
    page = browser.open_page(*size)
    site.before_load = before_load
    url = site.url + query
    page.navigate(url)
    page.wait_for(f"location.href === {json.dumps(url)} && document.getElementById('messages') !== null")
    return page


def console_lines(page):
    return page.evaluate("window.tarnTest.console")


def page_errors(page):
    return page.evaluate("window.tarnTest.errors")


def state(page):
    return page.evaluate("document.body.dataset.state || ''")


def canvas_shot(page):
    """The canvas as the screen shows it (one screenshot pixel per frame pixel where the
    engine scales its shots)."""
    width, height, channels, rows = png_pixels(page.element_png("#screen", 320))
    return b"".join(rows), channels


def lit_share(pixels, channels):
    lit = sum(1 for i in range(0, len(pixels), channels) if max(pixels[i:i + 3]) > 24)
    return lit * channels / len(pixels)


def wait_for_start(page):
    """The start screen shows at once, while the program and the files load."""
    page.wait_for("!document.getElementById('start').hidden || document.body.dataset.state === 'stopped'")
    check(state(page) != "stopped", f"the page stopped before the question: {messages(page)}")


def messages(page):
    return page.evaluate("document.getElementById('messages').textContent")


def watch_song(page, seconds):
    """Song times read over `seconds` of the run (at least two distinct ones)."""
    times = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline or len(set(times)) < 2:
        times.append(page.evaluate("window.tarn.page.stats.songTime"))
        check(time.monotonic() < deadline + 60, f"the song time does not move: {times[-5:]}")
        time.sleep(0.1)
    return times


def play_and_escape(page, kind, resize=False, answer_by_key=False):
    wait_for_start(page)
    check(page.evaluate("document.querySelector('#start .question').textContent") == "kaikenlaista?",
          "the start screen does not ask \"kaikenlaista?\"")
    if answer_by_key:
        page.press("n")
    else:
        page.click("#no")
    page.wait_for("window.tarn.page.stats.frames > 0 || ['stopped', 'ended'].includes(document.body.dataset.state)")
    check(state(page) == "playing", f"the demo did not play: {messages(page)}")
    check(page.evaluate("window.tarn.page.audio.context.state") == "running", "the AudioContext is not running")
    status = page.evaluate("window.tarn.page.audio.status")
    check(status.startswith(kind), f"the sound goes through {status}, not {kind}")
    size = page.evaluate("[document.getElementById('screen').style.width, document.getElementById('screen').style.height]")
    check(size == ["1280px", "800px"], f"the canvas is shown at {size}, not 4x in a 1280x800 page")

    first, channels = canvas_shot(page)
    times = watch_song(page, 3)
    check(all(a <= b for a, b in zip(times, times[1:])), f"the song time went back: {times}")
    check(times[-1] > times[0], f"the song time did not advance: {times}")
    # The title starts black and lights up within its first order.
    deadline = time.monotonic() + 60
    while True:
        later, channels = canvas_shot(page)
        if lit_share(later, channels) > 0.05:
            break
        check(time.monotonic() < deadline, "the canvas stayed black for a minute")
    check(later != first, "the canvas did not change")
    if resize:  # a page of 1000x700 holds 3x (960x600), black around
        page.set_viewport(1000, 700)
        page.wait_for("document.getElementById('screen').style.width === '960px'", 10)
        check(page.evaluate("document.getElementById('screen').style.height") == "600px",
              "a 1000x700 page does not show the frame at 960x600")

    page.press("Escape")
    page.wait_for("document.body.dataset.state !== 'playing'")
    check(state(page) == "ended", f"Escape did not end the demo: state {state(page)}, {messages(page)}")
    check(page.evaluate("!document.getElementById('end').hidden"), "no end screen")
    check(page.evaluate("window.tarn.page.audio.context === null"), "the sound was not stopped")
    log = [line for line in console_lines(page) if not line.startswith("tarn: ")]
    check(log[:1] == ["logfile starts."], f"the log does not start as the demo's: {log[:3]}")
    check(log[-1:] == ["every logfile,sadly,ends."], f"the log does not end as the demo's: {log[-3:]}")
    check(any(line.endswith("] module pakuri2.s3m loaded...") and line.startswith("[") for line in log),
          f"no time-stamped log line for the module: {log}")
    errors = page_errors(page)
    check(not errors, f"errors in the page: {errors}")
    return times


def case_play(browser, site, args):
    page = open_page(browser, site)
    times = play_and_escape(page, "AudioWorklet", resize=True)
    print(f"play: song time {times[0]:.4f} -> {times[-1]:.4f} over {len(times)} readings, "
          "frames on the canvas, Escape ended it")


def case_fallback(browser, site, args):
    times = play_and_escape(open_page(browser, site, "?audio=scriptprocessor"), "ScriptProcessorNode",
                            answer_by_key=True)
    print(f"fallback: answered with N; song time {times[0]:.4f} -> {times[-1]:.4f} through the "
          "ScriptProcessorNode")


def case_fullscreen(browser, site, args):
    page = open_page(browser, site)
    wait_for_start(page)
    page.click("#yes")
    page.wait_for("document.fullscreenElement !== null || ['stopped', 'ended'].includes(document.body.dataset.state)")
    check(page.evaluate("document.fullscreenElement && document.fullscreenElement.id") == "stage",
          f"Yes did not go full screen: {messages(page)}")
    page.wait_for("window.tarn.page.stats.frames > 10")
    fit = page.evaluate("[innerWidth, innerHeight, document.getElementById('screen').style.width]")
    scale = min(fit[0] // 320, fit[1] // 200)
    check(fit[2] == f"{320 * scale}px", f"in full screen on {fit[0]}x{fit[1]} the canvas is {fit[2]} wide")
    page.evaluate("document.exitFullscreen()")  # what the browser does with the first Escape
    page.wait_for("document.body.dataset.state !== 'playing'")
    check(state(page) == "ended", f"leaving full screen did not end the demo: {state(page)}")
    print("fullscreen: Yes went full screen; leaving it ended the demo")


FrameSamples = 735  # one frame at 60 frames a second, in samples at 44,100 Hz


def heard_and_clock(page):
    """The heard sample, and the sample that currentTime less the latency puts there."""
    return page.evaluate("(() => { const a = window.tarn.page.audio; const frame ="
                         " (a.context.currentTime - a.latency()) * 44100;"
                         " return [a.heardSample(), a.anchor ? frame - a.anchor.frame + a.anchor.sample : 0,"
                         " a.context.state]; })()")


def case_suspend(browser, site, args):
    page = open_page(browser, site)
    start_playing(page)
    page.wait_for("window.tarn.page.stats.frames > 10")
    time.sleep(0.5)
    page.evaluate("window.tarn.page.audio.context.suspend()")
    held, _, _ = heard_and_clock(page)
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        heard, _, context = heard_and_clock(page)
        check(heard - held <= FrameSamples, f"while suspended the heard sample ran on: {held} -> {heard}")
        time.sleep(0.25)
    song = page.evaluate("window.tarn.page.stats.songTime")
    resumed = time.monotonic()  # the sound may go on from here, before resume() settles
    page.evaluate("window.tarn.page.audio.context.resume()")
    page.wait_for("window.tarn.page.audio.context.state === 'running'", 10)
    # Until half a second has been heard since (an engine's output may take a while to
    # run again on a loaded machine; the heard sample waits for it).
    # What the context has played is at least what was heard before the suspend: WebKit's
    # clock, read through the page's anchor, has come out near 0 just after a resume while
    # the heard sample still held where it stopped (seen once in a clean CI run).
    heard, latest = held, held
    while heard <= held + 0.5 * 44100 and time.monotonic() < resumed + 30:
        heard, clock, _ = heard_and_clock(page)
        latest = max(latest, clock)  # WebKit's currentTime once went back after a resume
        # Against the context's own clock, not this script's: WebKit, on a loaded machine,
        # once let its clock run on for a second after it said "suspended" (and so did its
        # sound), and renders its first blocks after a resume in a burst.
        check(heard <= latest + 2048 + FrameSamples, f"the heard sample {heard:.0f} runs ahead of the context ({latest:.0f})")
        time.sleep(0.1)
    check(heard > held + 0.5 * 44100, f"after the resume the heard sample did not go on: {held} -> {heard}")
    check(page.evaluate("window.tarn.page.stats.songTime") > song, "the picture did not go on after the resume")
    print(f"suspend: held at sample {held:.0f} for 5 s, then in step ({heard:.0f}"
          f" {time.monotonic() - resumed:.2f} s after the resume)")


def case_hidden(browser, site, args):
    page = open_page(browser, site)
    start_playing(page)
    page.wait_for("window.tarn.page.stats.frames > 10")
    time.sleep(0.5)
    dry = page.evaluate("window.tarn.page.audio.stats.dry")
    other = browser.open_page(640, 400)  # in front: the demo's page goes to the background
    other.bring_to_front()
    page.wait_for("document.visibilityState === 'hidden'", 10)
    frames = page.evaluate("window.tarn.page.stats.frames")
    time.sleep(10)
    hidden_frames = page.evaluate("window.tarn.page.stats.frames") - frames
    page.bring_to_front()
    page.wait_for("document.visibilityState === 'visible'", 10)
    page.wait_for(f"window.tarn.page.stats.frames > {frames + hidden_frames + 2}", 10)
    heard, clock, _ = heard_and_clock(page)
    check(abs(heard - clock) < 4096, f"back in front, the heard sample {heard:.0f} is not the context's {clock:.0f}")
    stats = page.evaluate("window.tarn.page.audio.stats")
    check(stats["dry"] == dry, f"the output ran dry {stats['dry'] - dry} times in the background")
    print(f"hidden: 10 s in the background ({hidden_frames} frames drawn there), no dry run, in step on return")


def case_away(browser, site, args):
    """Full screen left by a switch to another tab: paused with a "continue" screen, which
    goes on where it stopped; Escape still ends the demo."""
    page = open_page(browser, site)
    wait_for_start(page)
    page.click("#yes")
    page.wait_for("document.fullscreenElement !== null && window.tarn.page.stats.frames > 10", 30)
    other = browser.open_page(640, 400)
    other.bring_to_front()
    page.wait_for("document.visibilityState === 'hidden'", 10)
    page.wait_for("document.body.dataset.state !== 'playing'", 10)
    # The browser leaves full screen for the other tab (the page does it where it does not).
    page.evaluate("document.fullscreenElement ? (document.exitFullscreen(), null) : null")
    check(state(page) == "paused", f"leaving full screen for another tab: state {state(page)}, not paused")
    held = page.evaluate("window.tarn.page.audio.heardSample()")
    page.bring_to_front()
    page.wait_for("document.visibilityState === 'visible'", 10)
    time.sleep(1)
    check(page.evaluate("window.tarn.page.audio.heardSample()") - held <= FrameSamples,
          "the sound went on while the demo waited to continue")
    song = page.evaluate("window.tarn.page.stats.songTime")
    page.click("#continue-button")
    page.wait_for(f"window.tarn.page.stats.songTime > {song}", 10)
    check(state(page) == "playing", f"continue: state {state(page)}")
    check(page.evaluate("document.fullscreenElement !== null"), "continue did not go back to full screen")
    page.evaluate("document.exitFullscreen()")  # what the browser does with Escape
    page.wait_for("document.body.dataset.state !== 'playing'")
    check(state(page) == "ended", f"Escape after continuing did not end the demo: {state(page)}")
    print(f"away: another tab paused the demo at sample {held:.0f}; continue went on in full screen;"
          " Escape ended it")


# Pages that hold no whole multiple of the frame exactly: width, height, device pixel ratio.
LayoutCases = [(1000, 700, 1), (1919, 1079, 1), (1280, 800, 1.25), (1366, 768, 1.5), (800, 600, 1.75),
               (641, 1000, 1), (500, 900, 1), (390, 844, 3)]


def case_layout(browser, site, args):
    """The scaled canvas fits its stage, centred, at the frame's shape; where twice the
    frame fits, at the largest whole multiple of it in device pixels."""
    page = open_page(browser, site)
    start_playing(page)
    for width, height, ratio in LayoutCases:
        page.set_viewport(width, height, ratio)
        page.wait_for(f"innerWidth === {width} && devicePixelRatio === {ratio}", 10)
        page.evaluate("new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))")
        box = page.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                            " return [r.x, r.y, r.width, r.height]; })()")
        x, y, w, h = box
        name = f"{width}x{height} at {ratio}x"
        check(x >= -0.01 and y >= -0.01 and x + w <= width + 0.01 and y + h <= height + 0.01,
              f"{name}: the canvas {box} does not fit the page")
        check(abs(x - (width - w - x)) <= 1 and abs(y - (height - h - y)) <= 1, f"{name}: the canvas {box} is not centred")
        check(abs(w * 200 - h * 320) <= 320 * 0.5, f"{name}: the canvas {w}x{h} is not of the frame's shape")
        whole = min(width * ratio // 320, height * ratio // 200)
        if width >= 640:  # layout keeps sizes to 1/64 of a CSS pixel; painting snaps to device pixels
            check(abs(w * ratio - 320 * whole) <= ratio / 64 + 0.01,
                  f"{name}: the canvas is {w * ratio:.2f} device pixels wide, not {whole} x 320")
        print(f"layout: {name}: {w:.2f}x{h:.2f} at ({x:.2f}, {y:.2f})")
    page.press("Escape")


def case_ending(browser, site, args):
    with open(FastModule, "rb") as f:
        site.replace["pakuri2.s3m"] = f.read()
    page = open_page(browser, site)
    wait_for_start(page)
    page.click("#no")
    page.wait_for("document.body.dataset.state === 'ended' || document.body.dataset.state === 'stopped'", 120)
    check(state(page) == "ended", f"the demo did not end by itself: {messages(page)}")
    last = page.evaluate("window.tarn.page.stats.songTime")
    check(last > 20, f"it ended at song time {last}, not past order 20")
    page.click("#again")
    page.wait_for("document.body.dataset.state === 'playing' && window.tarn.page.stats.frames > 10")
    page.press("Escape")
    page.wait_for("document.body.dataset.state !== 'playing'")
    check(state(page) == "ended", "Escape did not end the second run")
    print(f"ending: ended by itself after order 20 (song time {last:.2f}); play again played")


# name, how the case breaks the page, what its message must say
AssetCases = [
    ("missing picture", {"code.tga": None}, None, ['cannot load picture "code.tga"', "404"]),
    ("short picture", {"tu_hhu.tga": b"\0" * 100}, None, ['picture "tu_hhu.tga" is 100 bytes']),
    ("missing module", {"pakuri2.s3m": None}, None, ['cannot load module "pakuri2.s3m"', "404"]),
    ("missing program", {"tarn.wasm": None}, None, ['"tarn.wasm"']),
    ("no WebAssembly", {}, "delete window.WebAssembly;", ["cannot run WebAssembly"]),
    ("no Web Audio", {}, "delete window.AudioContext; delete window.webkitAudioContext;", ["no Web Audio"]),
]


def case_assets(browser, site, args):
    for name, replace, before_load, expected in AssetCases:
        site.replace = replace
        page = open_page(browser, site, before_load=before_load)
        page.wait_for("document.body.dataset.state === 'stopped'")
        text = messages(page)
        check(all(part in text for part in expected), f"{name}: the page says {text!r}, not {expected}")
        if replace:  # a file of the site: what to do, and a button to try again
            check("copy the whole site/ folder" in text and "open tarn.html" in text,
                  f"{name}: the page does not say what to do: {text!r}")
            check(page.evaluate("document.querySelector('#messages button.retry') !== null"),
                  f"{name}: no button to try again")
        check(page.evaluate("document.getElementById('start').hidden && document.getElementById('loading').hidden"),
              f"{name}: the start screen or the loading note is still shown")
        print(f"assets: {name}: {text}")
    # A module the player cannot read: the demo's own message after the click, then the end.
    site.replace = {"pakuri2.s3m": b"not a module at all" * 50}
    page = open_page(browser, site)
    wait_for_start(page)
    page.click("#no")
    page.wait_for("['stopped', 'ended'].includes(document.body.dataset.state)")
    text = messages(page)
    check('unable to load the music: cannot load module "pakuri2.s3m"' in text, f"bad module: the page says {text!r}")
    check(state(page) == "ended", f"bad module: the demo did not end (state {state(page)})")
    print(f"assets: unreadable module: {text}")


def case_single_file(browser, site, args):
    folder = os.path.join(args.work, "alone")
    os.makedirs(folder)
    shutil.copy(os.path.join(os.path.dirname(args.site), "tarn.html"), folder)
    page = browser.open_page(1280, 800)
    url = "file://" + os.path.join(folder, "tarn.html")
    page.navigate(url)
    page.wait_for(f"location.href === {json.dumps(url)} && document.getElementById('messages') !== null")
    wait_for_start(page)
    page.click("#no")
    page.wait_for("window.tarn.page.stats.frames > 0 || ['stopped', 'ended'].includes(document.body.dataset.state)")
    check(state(page) == "playing", f"tarn.html from disk did not play: {messages(page)}")
    status = page.evaluate("window.tarn.page.audio.status")
    check(status.startswith("AudioWorklet"), f"from disk the sound goes through {status}")
    first, channels = canvas_shot(page)
    deadline = time.monotonic() + 60
    while True:
        later, channels = canvas_shot(page)
        if later != first and lit_share(later, channels) > 0.05:
            break
        check(time.monotonic() < deadline, "from disk the canvas stayed black or still for a minute")
    page.cdp.collect_events()
    check(not page.cdp.exceptions, f"exceptions in the page: {page.cdp.exceptions}")
    print(f"single_file: tarn.html alone from file:// plays ({status}); frames reach the canvas and change")


def site_file(args, name):
    with open(os.path.join(args.site, name), "rb") as f:
        return f.read()


# Files the page needs, broken in the ways servers break them: name, replacements, what
# the message must say. No browser's own error text may reach the page.
def file_cases(args):
    picture = site_file(args, "joulua.tga")
    return [
        ("missing audio_output.js", {"audio_output.js": None}, ['"audio_output.js"', "copy the whole site/ folder"]),
        ("missing sample_queue.js", {"sample_queue.js": None}, ['"sample_queue.js"']),
        ("garbage tarn.js", {"tarn.js": b"}{ this is not a program"}, ['"tarn.js" is broken']),
        ("garbage tarn.wasm", {"tarn.wasm": b"\0asm" + b"\1" * 5000}, ['"tarn.wasm" is broken']),
        ("picture cut short", {"joulua.tga": Cut(picture[:20000], len(picture))},
         ['picture "joulua.tga" was cut short', "64,786 bytes"]),
        ("picture stalls", {"code.tga": Cut(picture[:30000], len(picture), stall=True)},
         ['picture "code.tga" is late', "30,000 bytes of 64,786"]),
    ]


RawErrorTexts = ["Failed to fetch", "NetworkError", "TypeError", "is not defined", "network error", "Load failed"]


def case_files(browser, site, args):
    for name, replace, expected in file_cases(args):
        site.replace = replace
        page = open_page(browser, site)
        page.wait_for("document.body.dataset.state === 'stopped'", 30)
        text = messages(page)
        check(all(part in text for part in expected), f"{name}: the page says {text!r}, not {expected}")
        check(not any(raw in text for raw in RawErrorTexts), f"{name}: the browser's own error text shows: {text!r}")
        browser.close_pages()
        print(f"files: {name}: {text}")
    site.replace = {"page.js": None}
    page = open_page(browser, site)
    text = page.wait_for("document.getElementById('loading').textContent.includes('page.js') &&"
                         " document.getElementById('loading').textContent", 10)
    print(f"files: missing page.js: {text}")


NoOutput = "AudioContext.prototype.resume = function () { return new Promise(() => {}); };"
Refused = ("AudioContext.prototype.resume = function () {"
           " return Promise.reject(new DOMException('not allowed', 'NotAllowedError')); };")
RateRefused = ("window.AudioContext = class { constructor() {"
               " throw new DOMException('sample rate not supported', 'NotSupportedError'); } };")


def open_no_sound_panel(browser, site, before_load):
    """Opens the page with a sound hook, answers the start-up question with No and waits for
    the no-sound panel: the page and the panel's text."""
    page = open_page(browser, site, before_load=before_load)
    wait_for_start(page)
    page.click("#no")
    page.wait_for("document.getElementById('no-sound') !== null", 30)
    return page, page.evaluate("document.getElementById('no-sound').textContent")


def case_nosound(browser, site, args):
    """No output: the page says why and plays silently on its own clock if asked; or, told
    to stop, the demo says what it says without sound."""
    real = browser.name == "firefox"  # started with no sound server: no output at all
    page, text = open_no_sound_panel(browser, site, None if real else NoOutput)
    check("no sound output answered" in text, f"no output: the page says {text!r}")
    page.click("#silent")
    page.wait_for("window.tarn.page.stats.frames > 10 || document.body.dataset.state !== 'playing'", 30)
    check(state(page) == "playing", f"the demo did not play silently: {messages(page)}")
    check(page.evaluate("document.body.dataset.clock") == "page clock (silent)", "the page does not name its clock")
    first = page.evaluate("[performance.now(), window.tarn.page.audio.heardSample()]")
    times = watch_song(page, 2)
    check(all(a <= b for a, b in zip(times, times[1:])) and times[-1] > times[0], f"the song time: {times}")
    last = page.evaluate("[performance.now(), window.tarn.page.audio.heardSample()]")
    rate = (last[1] - first[1]) / (last[0] - first[0]) * 1000
    check(abs(rate - 44100) < 441, f"the silent clock runs at {rate:.0f} samples a second")
    page.press("Escape")
    page.wait_for("document.body.dataset.state !== 'playing'")
    check(state(page) == "ended", f"Escape did not end the silent demo: {state(page)}")
    browser.close_pages()

    page, text = open_no_sound_panel(browser, site, Refused)
    check("refused to start the sound" in text, f"sound refused: the page says {text!r}")
    browser.close_pages()

    page, text = open_no_sound_panel(browser, site, RateRefused)
    check("44,100 Hz" in text, f"rate refused: the page says {text!r}")
    page.click("#no-sound-stop")
    page.wait_for("['stopped', 'ended'].includes(document.body.dataset.state)", 30)
    text = messages(page)
    check("Can't init bass" in text, f"stopped without sound: the page says {text!r}")
    print(f"nosound: {'no device' if real else 'resume that never settles'}: played silently at {rate:.0f}"
          f" samples a second; refused said so; a refused rate, stopped: {text}")


Cases = {"check": case_check, "play": case_play, "fallback": case_fallback,
         "fullscreen": case_fullscreen, "ending": case_ending, "assets": case_assets,
         "single_file": case_single_file, "seek_check": case_seek_check, "links": case_links,
         "pause_seek": case_pause_seek, "check_refused": case_check_refused, "phone": case_phone,
         "timeline": case_timeline, "suspend": case_suspend, "hidden": case_hidden,
         "files": case_files, "nosound": case_nosound, "away": case_away,
         "layout": case_layout}


class Args:
    pass


def cannot_run(site, engine):
    """The exit status when the site or the engine is missing (77: skip), else None."""
    if not os.path.isfile(os.path.join(site, "tarn.wasm")):
        if os.environ.get("TARN_WEB_REQUIRE") == "1":
            print(f"FAIL: the web build's site {site} is missing (cmake --build --preset web)")
            return 1
        print(f"SKIP: the web build's site {site} is missing")
        return 77
    missing = missing_program(engine)
    if missing:
        print(f"FAIL: {missing} is not installed (scripts/setup --web installs it)")
        return 1
    return None


def run_case(name, args, site, cases):
    """Runs one case in a browser of its own: "passed", "failed", or "hung" (Firefox's page
    stopped answering the driver)."""
    work = os.path.join(args.work, name)
    os.makedirs(work, exist_ok=True)
    try:
        with open_browser(args.engine, work, sound=cases != ["nosound"]) as browser:
            outcome = "failed"
            try:
                Cases[name](browser, site, args)
                outcome = "passed"
            except (Failure, ProtocolError) as error:
                print(f"FAIL: {name}: {error}")
                traceback.print_exc()  # where in the case it failed
                if args.engine == "firefox" and "no answer from firefox" in str(error):
                    outcome = "hung"
            finally:
                site.replace, site.before_load = {}, None
                if outcome != "hung":
                    browser.close_pages()
            return outcome
    except ProtocolError as error:
        print(f"FAIL: {name}: {error}")
        return "failed"


def main():
    args = Args()
    args.engine = sys.argv[1]
    args.site, args.capture, args.assets, args.work = map(os.path.abspath, sys.argv[2:6])
    cases = sys.argv[6:] or list(Cases)
    unavailable = cannot_run(args.site, args.engine)
    if unavailable is not None:
        return unavailable
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    site = Site(args.site, {"times.txt": whole_song_times().encode()})
    failed = []
    try:
        for name in cases:
            for attempt in (1, 2):
                outcome = run_case(name, args, site, cases)
                if outcome != "hung" or attempt == 2:
                    break
                # Firefox, many at once on a loaded machine, now and then has a page whose
                # content process stops answering for good right after the click or key
                # that starts the sound (the driver's command and Firefox's own ping both
                # time out); a new browser runs the case once more.
                print(f"RETRY: {name}: Firefox's page stopped answering; once more in a new browser")
            if outcome != "passed":
                failed.append(name)
    finally:
        site.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
