#!/usr/bin/env python3
"""What the web page's sound output plays: the page runs the demo in a browser engine and
a recorder worklet, connected to the demo's output node beside the destination, keeps
every frame the output produces. The test compares those frames with the module's
samples as ModuleStream renders them natively in the page's own reads (module_reads):
silence until the song starts, then the song from its first sample, left and right in
their places, with no gap (an output that runs dry puts silence in the middle and the
song resumes late), for SoundSeconds; the output's first anchor names the context frame
where the song's first sample plays.

Usage: sound_output_test.py ENGINE SITE_DIR MODULE_READS WORK_DIR OUTPUT
  OUTPUT  worklet (the AudioWorklet) or fallback (?audio=scriptprocessor)
Exit status 77 (skip) when the site is missing and TARN_WEB_REQUIRE is not 1.
"""
import base64
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import (Failure, Site, cannot_run, check, messages, open_page, state,  # noqa: E402
                          wait_for_start)
from browsers import open_browser  # noqa: E402
from cdp import ProtocolError  # noqa: E402

SoundSeconds = 3  # of the song compared, frame by frame
Rate = 44100

# Run in the page before its scripts: every AudioContext loads the recorder, and a node
# connected to the destination is also connected to a recorder, which posts each render
# block's frames with the context frame of its first.
TapHook = r"""
(() => {
  const sound = window.tarnTest.sound = {blocks: [], chunks: [], anchors: [], taps: 0};
  const recorder = `registerProcessor('test-recorder', class extends AudioWorkletProcessor {
    process(inputs) {
      const input = inputs[0];
      const silent = new Float32Array(128);
      this.port.postMessage({frame: currentFrame, channels: input.length,
        left: input.length > 0 ? input[0].slice() : silent,
        right: input.length > 1 ? input[1].slice() : silent});
      return true;
    }
  });`;
  const url = URL.createObjectURL(new Blob([recorder], {type: 'text/javascript'}));
  // The recorder is loaded before the page's own worklet modules and before the context
  // counts as started, so that it is connected before the output plays anything.
  const Base = window.AudioContext;
  window.AudioContext = class extends Base {
    constructor(options) {
      super(options);
      this.recorderReady = this.audioWorklet.addModule(url);
      const addModule = this.audioWorklet.addModule.bind(this.audioWorklet);
      this.audioWorklet.addModule = (name) => this.recorderReady.then(() => addModule(name));
    }
    resume() {
      return Promise.all([super.resume(), this.recorderReady]).then(() => undefined);
    }
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function(target, ...rest) {
    const result = connect.call(this, target, ...rest);
    const context = this.context;
    if (target === context.destination && context.recorderReady) {
      context.recorderReady.then(() => {
        const node = new AudioWorkletNode(context, 'test-recorder', {numberOfInputs: 1,
          numberOfOutputs: 0, channelCount: 2, channelCountMode: 'explicit'});
        node.port.onmessage = (event) => sound.blocks.push(event.data);
        connect.call(this, node);
        sound.taps++;
      });
    }
    return result;
  };
})();
"""

# Run once the page's scripts are there: the chunks the page hands to the output (copies:
# the worklet's are transferred) and the output's anchors.
KeepChunks = r"""
(() => {
  const sound = window.tarnTest.sound;
  const play = TarnAudio.prototype.play;
  TarnAudio.prototype.play = function(render) {
    return play.call(this, (frames) => {
      const chunk = render(frames);
      if (chunk) sound.chunks.push([chunk.left.slice(), chunk.right.slice()]);
      return chunk;
    });
  };
  const noteReport = TarnAudio.prototype.noteReport;
  TarnAudio.prototype.noteReport = function(report) {
    if (report.played === undefined) sound.anchors.push(Object.assign({}, report));
    return noteReport.call(this, report);
  };
  return true;
})()
"""

# The recorded output and the chunks, as 16-bit stereo (the page's floats are samples over
# 32,768: `inexact` counts those that are not), in base64.
Summary = r"""
(() => {
  const sound = window.tarnTest.sound;
  let inexact = 0;
  const pack = (planes) => {
    const frames = planes.reduce((n, [left]) => n + left.length, 0);
    const words = new Int16Array(2 * frames);
    let at = 0;
    for (const [left, right] of planes) {
      for (let i = 0; i < left.length; ++i, at += 2) {
        words[at] = Math.round(left[i] * 32768);
        words[at + 1] = Math.round(right[i] * 32768);
        if (words[at] !== left[i] * 32768 || words[at + 1] !== right[i] * 32768) inexact++;
      }
    }
    const bytes = new Uint8Array(words.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(text);
  };
  // The recorder may join the graph a few blocks late; from the block where the song
  // starts (the output's first anchor) on, every block must be there.
  const blocks = sound.blocks.slice();
  const anchor = sound.anchors.length > 0 ? sound.anchors[0] : {frame: Infinity};
  let start = -1, recorded = 0, gaps = 0, deaf = 0;
  for (let i = 0; i < blocks.length; ++i) {
    const {frame, channels} = blocks[i];
    if (start >= 0 && frame !== blocks[i - 1].frame + 128) gaps++;
    if (start >= 0 && channels < 2) deaf++;
    if (start < 0 && frame <= anchor.frame && anchor.frame < frame + 128) start = recorded + anchor.frame - frame;
    recorded += 128;
  }
  return {taps: sound.taps, start, gaps, deaf,
          output: pack(blocks.map((b) => [b.left, b.right])), reads: sound.chunks.map(([l]) => l.length),
          stream: pack(sound.chunks), inexact, anchors: sound.anchors,
          dry: window.tarn.page.audio.stats.dry, status: window.tarn.page.audio.status};
})()
"""


def words(text):
    data = base64.b64decode(text)
    return struct.unpack(f"<{len(data) // 2}h", data)


def first_difference(a, b):
    return next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), None)


def native_samples(module_reads, module, reads, work):
    reads_file, out = os.path.join(work, "reads.txt"), os.path.join(work, "native.raw")
    with open(reads_file, "w") as f:
        f.write("".join(f"{n}\n" for n in reads))
    subprocess.run([module_reads, module, reads_file, out], check=True)
    with open(out, "rb") as f:
        data = f.read()
    return struct.unpack(f"<{len(data) // 2}h", data)


def played(browser, site, args):
    query, kind = {"worklet": ("", "AudioWorklet"), "fallback": ("?audio=scriptprocessor",
                                                                 "ScriptProcessorNode")}[args.output]
    page = open_page(browser, site, query, before_load=TapHook)
    wait_for_start(page)
    page.evaluate(KeepChunks)
    page.click("#no")
    page.wait_for("window.tarn.page.stats.frames > 0 || ['stopped', 'ended'].includes(document.body.dataset.state)")
    check(state(page) == "playing", f"the demo did not play: {messages(page)}")
    # Until the output has played the stretch (the first anchor is where the song starts).
    want = SoundSeconds * Rate
    page.wait_for("(() => { const s = window.tarnTest.sound; return s.anchors.length > 0 && s.blocks.length > 0 &&"
                  f" s.blocks[s.blocks.length - 1].frame - s.anchors[0].frame > {want}; }})()", 60)
    got = page.evaluate(Summary)
    page.press("Escape")
    page.wait_for("document.body.dataset.state !== 'playing'")
    check(got["status"].startswith(kind), f"the sound went through {got['status']}, not {kind}")
    return got


Buffer = 2048  # the fallback's ScriptProcessorNode buffer


class EngineGlitch(Failure):
    """A ScriptProcessorNode's callback came late (the page's thread busy on a loaded
    machine) and the engine played silence or stale frames for it: measured in Chromium
    at load 25, about one run in twelve: silence, then the song going on late, or a few
    render blocks of the song lost and one of them played two buffers later. Not the
    page's fault when its queue never ran dry, so the run is made again, once."""


def sound_after(output, frame):
    """The first frame from `frame` on with sound (len(output) // 2 when none)."""
    return next((i for i in range(2 * frame, len(output)) if output[i]), len(output)) // 2


def follow_song(output, native, start, glitches):
    """Checks that the output from frame `start` on is the module's, frame by frame, to its
    end. A departure at silence raises EngineGlitch where `glitches` says it may be one."""
    at = first_difference(output[2 * start:], native)
    if at is None:
        return
    frame, right = start + at // 2, at % 2
    silent = not any(output[2 * frame:2 * frame + 256])
    text = (f"the output departs from the song at its frame {at // 2}"
            f"{': silence there, the output ran dry' if silent else ''}"
            f" ({'right' if right else 'left'}: {output[2 * frame + right]} for {native[at]})")
    raise (EngineGlitch if silent and glitches else Failure)(text)


def compare(got, native, args):
    check(got["taps"] == 1, f"{got['taps']} nodes were connected to the destination, not one")
    check(got["inexact"] == 0, f"{got['inexact']} samples are not 16-bit samples over 32,768")
    stream, output = words(got["stream"]), words(got["output"])
    # The page's chunks are the module's samples in the page's reads, channels in place.
    check(len(stream) == len(native), f"the page was handed {len(stream) // 2} frames, the reads give {len(native) // 2}")
    at = first_difference(stream, native)
    check(at is None, f"the samples the page was handed differ from ModuleStream's at frame {(at or 0) // 2}"
          f" ({'right' if (at or 0) % 2 else 'left'}: {stream[at or 0]} for {native[at or 0]})")
    check(any(native[1:2 * Rate:2]) and any(native[0:2 * Rate:2]), "the test song should sound on both channels")
    # A jump of the context's frame (a loaded machine) skips the whole graph, the output's
    # queue as well as the recorder: the song goes on from where it was, and so does the
    # recorder's copy of it. A block without its two channels would lose frames.
    check(got["deaf"] == 0, f"{got['deaf']} recorded blocks came without two channels")
    anchor = got["anchors"][0]
    check(anchor.get("sample") == 0 and "frame" in anchor, f"the first report is {anchor}, not the song's start")
    check(got["start"] >= 0, "the recorder started after the song (no silence before it was heard)")
    # The output: silence, then the song from its first sample without a gap.
    heard = sound_after(output, 0)
    check(heard < len(output) // 2, "nothing but silence reached the output")
    check(len(output) // 2 - heard >= SoundSeconds * Rate, f"only {len(output) // 2 - heard} frames of the song were recorded")
    lead = sound_after(native, 0)
    start, glitches = heard - lead, args.output == "fallback" and got["dry"] == 0
    key = output[2 * heard:2 * heard + 256]
    if glitches and key != native[2 * lead:2 * lead + 256]:
        lost = next((j for j in range(lead, lead + Buffer) if native[2 * j:2 * j + 256] == key), None)
        if lost is not None:
            raise EngineGlitch(f"the output's first sound is the song's frame {lost}: silence before it")
    follow_song(output, native, start, glitches)
    # The AudioWorklet's anchor names the very frame the song starts at. The fallback's
    # names the frame its buffer's playbackTime gives, which is off from the frame the graph
    # plays it at by as much as the node's double buffering: Chromium's 128 to 2,049 frames
    # late, Firefox's 512 early (measured): within two buffers is what can be held.
    slack = 0 if args.output == "worklet" else 2 * Buffer
    check(abs(got["start"] - start) <= slack,
          f"the song's first sample plays at output frame {start}, its anchor says {got['start']}")
    check(got["dry"] == 0, f"the output ran dry {got['dry']} times")
    check(len(got["anchors"]) == 1, f"the output reported {got['anchors'][1:]} after its start")
    return len(output) // 2 - heard, got["start"] - start


def main():
    class Args:
        pass
    args = Args()
    args.engine = sys.argv[1]
    args.site, args.module_reads, args.work = map(os.path.abspath, sys.argv[2:5])
    args.output = sys.argv[5]
    unavailable = cannot_run(args.site, args.engine)
    if unavailable is not None:
        return unavailable
    os.makedirs(args.work, exist_ok=True)
    site = Site(args.site, {})
    began = time.monotonic()
    try:
        for attempt in (1, 2):
            with open_browser(args.engine, args.work) as browser:
                got = played(browser, site, args)
                browser.close_pages()
            native = native_samples(args.module_reads, os.path.join(args.site, "pakuri2.s3m"), got["reads"],
                                    args.work)
            # Kept for a look at a failure: the recorded output and the page's chunks (16-bit stereo).
            for name in ("output", "stream"):
                with open(os.path.join(args.work, f"{name}.raw"), "wb") as f:
                    f.write(base64.b64decode(got[name]))
            try:
                frames, late = compare(got, native, args)
                break
            except EngineGlitch as glitch:
                if attempt == 2:
                    raise
                print(f"{args.engine} {args.output}: the engine glitched ({glitch}); once more")
    except (Failure, ProtocolError, subprocess.CalledProcessError) as error:
        print(f"FAIL: {args.engine} {args.output}: {error}")
        return 1
    finally:
        site.close()
    print(f"{args.engine} {args.output}: {frames} frames of the song played as ModuleStream rendered them"
          f" in the page's {len(got['reads'])} reads; the anchor {late} frames after the song's start"
          f", {got['gaps']} jumps of the context frame ({time.monotonic() - began:.1f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
