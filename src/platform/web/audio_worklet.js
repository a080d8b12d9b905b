// The sound output's processor, in the AudioWorklet's own scope (sample_queue.js is
// added to that scope first). The page posts chunks {left, right} of the song; the
// processor plays them in order and posts back its anchors (see SampleQueue), and every
// ReportBlocks render blocks how far it has played: the page renders more on that, which
// keeps the output fed where the page's timers are slowed (a hidden tab).
const ReportBlocks = 8;  // 8 x 128 frames: 23 ms

class TarnOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = new SampleQueue((anchor) => this.port.postMessage(anchor));
    this.stopped = false;
    this.blocks = 0;
    this.port.onmessage = (event) => {
      if (event.data === 'stop') {
        this.stopped = true;
        this.queue.clear();
      } else if (event.data.restart !== undefined) {
        this.queue.restart(event.data.restart, event.data.generation);
      } else {
        this.queue.push(event.data.left, event.data.right);
      }
    };
  }

  process(inputs, outputs) {
    const channels = outputs[0];
    const left = channels[0];
    const right = channels.length > 1 ? channels[1] : new Float32Array(left.length);
    this.queue.fill(left, right, currentFrame);
    if (++this.blocks % ReportBlocks === 0) {
      this.port.postMessage({played: this.queue.played, generation: this.queue.generation});
    }
    return !this.stopped;
  }
}
registerProcessor('tarn-output', TarnOutput);
