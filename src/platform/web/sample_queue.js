// SampleQueue: the song's samples on their way to the sound output, in chunks of two
// float planes, and which stream sample the output plays at which frame of the audio
// context's clock. Used inside the AudioWorklet (audio_worklet.js) and, where there is
// no worklet, by the ScriptProcessorNode on the page (audio_output.js).
//
// Whenever sound starts (or starts again after the queue ran dry) the queue reports an
// anchor {frame, sample}: context frame `frame` plays stream sample `sample`, and each
// later frame the next sample, until it reports {dryFrame, sample}: the queue ran out
// there, after `sample` samples. The page turns these into the sample being heard.
// Each report carries the generation of the last restart (a seek or a new start), so
// that the page can tell reports from before it.
class SampleQueue {
  constructor(report) {
    this.report = report;
    this.chunks = [];
    this.offset = 0;  // into chunks[0]
    this.played = 0;  // stream samples handed to the output so far
    this.dry = true;
    this.generation = 0;
  }

  // Drops what is queued: the next chunk pushed is stream sample `sample` on.
  restart(sample, generation) {
    this.clear();
    this.played = sample;
    this.generation = generation;
    this.dry = true;
  }

  push(left, right) {
    if (left.length > 0) this.chunks.push({left, right});
  }

  clear() {
    this.chunks = [];
    this.offset = 0;
  }

  // Fills the output planes, whose first frame is context frame `frame`; silence where
  // the queue has nothing.
  fill(left, right, frame) {
    const n = left.length;
    let i = 0;
    while (i < n && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      if (this.dry) {
        this.dry = false;
        this.report({frame: frame + i, sample: this.played, generation: this.generation});
      }
      const take = Math.min(n - i, chunk.left.length - this.offset);
      left.set(chunk.left.subarray(this.offset, this.offset + take), i);
      right.set(chunk.right.subarray(this.offset, this.offset + take), i);
      i += take;
      this.offset += take;
      this.played += take;
      if (this.offset === chunk.left.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    if (i < n) {
      left.fill(0, i);
      right.fill(0, i);
      if (!this.dry) {
        this.dry = true;
        this.report({dryFrame: frame + i, sample: this.played, generation: this.generation});
      }
    }
  }
}
globalThis.SampleQueue = SampleQueue;  // a worklet loads this file as a module
