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
  hidden       the page 10 s behind another: no dry run, in step at once on return
  ending       a short module: the demo ends by itself after order 20; play again plays
  assets       missing or broken files, no WebAssembly, no Web Audio: the page's message
               names what is wrong and nothing waits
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


class Site:
    """Serves the site folder on 127.0.0.1 (a free port), with files replaced for a case:
    replace[name] = bytes, or None for a 404; before_load is script run in the page
    before its own."""

    def __init__(self, root, extra):
        self.root, self.extra, self.replace, self.before_load = root, extra, {}, None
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
                if body is None:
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
    subprocess.run([capture, "--times", "times.txt", "--raw", "frames.raw"], cwd=folder, check=True)
    digests = []
    with open(os.path.join(folder, "frames.raw"), "rb") as raw:
        while frame := raw.read(FrameBytes):
            digests.append(hashlib.sha256(frame).hexdigest())
    return digests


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


def start_playing(page):
    wait_for_start(page)
    page.click("#no")
    page.wait_for("window.tarn.page.stats.frames > 10 || ['stopped', 'ended'].includes(document.body.dataset.state)")
    check(state(page) == "playing", f"the demo did not play ({state(page)}): {messages(page)}")


def heard_and_clock(page):
    """The heard sample, and the sample that currentTime less the latency puts there."""
    return page.evaluate("(() => { const a = window.tarn.page.audio; const frame ="
                         " (a.context.currentTime - a.latency()) * 44100;"
                         " return [a.heardSample(), a.anchor ? frame - a.anchor.frame + a.anchor.sample : 0,"
                         " a.context.state]; })()")


def case_suspend(browser, site, args):
    page = open_page(browser, site)
    start_playing(page)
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
    while time.monotonic() < resumed + 2:
        heard, clock, _ = heard_and_clock(page)
        # Against this script's clock: an engine whose context renders its first blocks
        # after a resume in a burst (WebKit) moves its clock up to ~50 ms ahead at first.
        ahead = heard - (held + (time.monotonic() - resumed) * 44100)
        check(ahead <= 4096, f"after the resume the heard sample is {ahead:.0f} samples ahead of the sound")
        check(heard <= clock + 2048 + FrameSamples, f"the heard sample {heard:.0f} runs ahead of the context ({clock:.0f})")
        time.sleep(0.1)
    check(heard > held + 0.5 * 44100, f"after the resume the heard sample did not go on: {held} -> {heard}")
    check(page.evaluate("window.tarn.page.stats.songTime") > song, "the picture did not go on after the resume")
    print(f"suspend: held at sample {held:.0f} for 5 s, then in step ({heard:.0f} 2 s after the resume)")


def case_hidden(browser, site, args):
    page = open_page(browser, site)
    start_playing(page)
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


Cases = {"check": case_check, "play": case_play, "fallback": case_fallback,
         "fullscreen": case_fullscreen, "ending": case_ending, "assets": case_assets,
         "suspend": case_suspend, "hidden": case_hidden}


class Args:
    pass


def main():
    args = Args()
    args.engine = sys.argv[1]
    args.site, args.capture, args.assets, args.work = map(os.path.abspath, sys.argv[2:6])
    cases = sys.argv[6:] or list(Cases)
    if not os.path.isfile(os.path.join(args.site, "tarn.wasm")):
        if os.environ.get("TARN_WEB_REQUIRE") == "1":
            print(f"FAIL: the web build's site {args.site} is missing (cmake --build --preset web)")
            return 1
        print(f"SKIP: the web build's site {args.site} is missing")
        return 77
    missing = missing_program(args.engine)
    if missing:
        print(f"FAIL: {missing} is not installed (scripts/setup --web installs it)")
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    site = Site(args.site, {"times.txt": whole_song_times().encode()})
    failed = []
    try:
        with open_browser(args.engine, args.work) as browser:
            for name in cases:
                try:
                    Cases[name](browser, site, args)
                except (Failure, ProtocolError) as error:
                    print(f"FAIL: {name}: {error}")
                    if os.environ.get("TARN_TEST_TRACE"):
                        import traceback
                        traceback.print_exc()
                    failed.append(name)
                finally:
                    browser.close_pages()
                    site.replace, site.before_load = {}, None
    finally:
        site.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
