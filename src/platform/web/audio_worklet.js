// The sound output's processor, in the AudioWorklet's own scope (sample_queue.js is
// added to that scope first). The page posts chunks {left, right} of the song; the
// processor plays them in order and posts back its anchors (see SampleQueue).
class TarnOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = new SampleQueue((anchor) => this.port.postMessage(anchor));
    this.stopped = false;
    this.port.onmessage = (event) => {
      if (event.data === 'stop') {
        this.stopped = true;
        this.queue.clear();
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
    return !this.stopped;
  }
}
registerProcessor('tarn-output', TarnOutput);
