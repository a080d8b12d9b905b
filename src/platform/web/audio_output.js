// TarnAudio: the demo's sound output on Web Audio, and the clock of what is heard.
//
//   audio.prepare(options)     in the click that starts the demo (the user gesture a
//                              browser needs): creates and resumes the AudioContext at
//                              44,100 Hz and starts loading the worklet
//   await audio.open(44100)    true once the output runs; else audio.status says why
//   audio.play(render)         render(frames) -> {left, right} | null feeds the output,
//                              a little ahead of what is heard (LeadSeconds)
//   audio.heardSample()        the index of the stream sample being heard now
//   audio.stop()
//
// The heard sample: the output reports which context frame plays which stream sample
// (SampleQueue's anchors); the context frame being heard now is the output timestamp's
// contextTime plus the time since its performanceTime (getOutputTimestamp), which is
// smooth, where currentTime moves in steps of whole render blocks. Without
// getOutputTimestamp, currentTime less the output latency stands in.
'use strict';

class TarnAudio {
  // Rendered ahead of the ear: covers a slow frame or two. A ScriptProcessorNode runs on
  // the page's thread, and after the thread was busy its missed buffers come in a burst.
  static LeadSeconds = {worklet: 0.25, scriptProcessor: 0.5};
  static PumpMilliseconds = 20;  // rendering goes on between frames (and in a hidden tab)
  static StartSeconds = 5;  // how long the output may take to start before we give up

  constructor() {
    this.context = null;
    this.status = '';
    this.stats = {anchors: 0, dry: 0, renderMs: 0};  // renderMs: time spent rendering the song
  }

  static available() {
    return typeof window.AudioContext === 'function' || typeof window.webkitAudioContext === 'function';
  }

  // Must run inside the user's click. options.scriptProcessor forces the fallback output.
  prepare(options = {}) {
    this.stop();
    this.status = '';
    this.anchor = null;
    this.dryAfter = Infinity;
    this.delivered = 0;
    this.lastHeard = 0;
    this.ended = false;
    const Context = window.AudioContext || window.webkitAudioContext;
    try {
      this.context = new Context({sampleRate: 44100, latencyHint: 'interactive'});
    } catch (error) {
      this.context = null;
      this.status = `Web Audio cannot open an output at 44,100 Hz here (${error.message})`;
      return;
    }
    this.started = this.context.resume();
    const worklet = this.context.audioWorklet;
    if (worklet && !options.scriptProcessor) {
      this.workletReady = worklet.addModule('sample_queue.js')
          .then(() => worklet.addModule('audio_worklet.js'))
          .then(() => true, (error) => {
            console.warn(`tarn: the AudioWorklet did not load (${error.message}); using a ScriptProcessorNode`);
            return false;
          });
    } else {
      this.workletReady = Promise.resolve(false);
    }
  }

  async open(frequency) {
    const context = this.context;
    if (!context) return false;
    if (context.sampleRate !== frequency) {
      this.status = `the audio output runs at ${context.sampleRate} Hz, not ${frequency}`;
      return false;
    }
    const useWorklet = await this.workletReady;
    const report = (anchor) => this.noteAnchor(anchor);
    this.lead = TarnAudio.LeadSeconds[useWorklet ? 'worklet' : 'scriptProcessor'];
    if (useWorklet) {
      this.node = new AudioWorkletNode(context, 'tarn-output',
          {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
      this.node.port.onmessage = (event) => report(event.data);
      this.post = (left, right) =>
          this.node.port.postMessage({left, right}, [left.buffer, right.buffer]);
    } else {
      const queue = new SampleQueue(report);
      this.node = context.createScriptProcessor(2048, 0, 2);
      this.node.onaudioprocess = (event) => {
        const out = event.outputBuffer;
        queue.fill(out.getChannelData(0), out.getChannelData(1),
            Math.round(event.playbackTime * context.sampleRate));
      };
      this.post = (left, right) => queue.push(left, right);
    }
    this.node.connect(context.destination);
    const timeout = new Promise((resolve) => setTimeout(resolve, TarnAudio.StartSeconds * 1000, 'timeout'));
    if (await Promise.race([this.started.then(() => 'running', () => 'refused'), timeout]) !== 'running' ||
        context.state !== 'running') {
      this.status = `the browser did not let the sound start (the audio context is ${context.state})`;
      this.stop();
      return false;
    }
    const latency = context.outputLatency !== undefined ? context.outputLatency : context.baseLatency;
    this.status = `${useWorklet ? 'AudioWorklet' : 'ScriptProcessorNode'}, ${context.sampleRate} Hz, ` +
        `output latency ${latency !== undefined ? Math.round(latency * 1000) + ' ms' : 'not reported'}`;
    return true;
  }

  play(render) {
    this.render = render;
    this.pump();
    this.pumpTimer = setInterval(() => this.pump(), TarnAudio.PumpMilliseconds);
  }

  // Renders until the output holds LeadSeconds beyond the sample being heard.
  pump() {
    if (!this.render || this.ended) return;
    const target = this.heardSample() + this.lead * this.context.sampleRate;
    const started = performance.now();
    while (this.delivered < target) {
      const chunk = this.render(Math.ceil(target - this.delivered));
      if (!chunk) {
        this.ended = true;
        break;
      }
      this.delivered += chunk.left.length;
      this.post(chunk.left, chunk.right);
    }
    this.stats.renderMs += performance.now() - started;
  }

  noteAnchor(anchor) {
    if (anchor.dryFrame !== undefined) {
      this.dryAfter = anchor.sample;
      this.stats.dry++;
    } else {
      this.anchor = anchor;
      this.dryAfter = Infinity;
      this.stats.anchors++;
    }
  }

  // The context time being heard now, in seconds.
  heardTime() {
    const context = this.context;
    const stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime > 0) {
      return stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
    }
    const latency = context.outputLatency || context.baseLatency || 0;
    return context.currentTime - latency;
  }

  // The stream sample being heard: never past what the output was given (or played
  // before it ran dry), and never earlier than an earlier answer.
  heardSample() {
    if (!this.context || !this.anchor) return this.lastHeard || 0;
    const frame = this.heardTime() * this.context.sampleRate;
    let sample = this.anchor.sample + Math.max(0, frame - this.anchor.frame);
    sample = Math.min(sample, this.dryAfter, this.delivered);
    this.lastHeard = Math.max(this.lastHeard, sample);
    return this.lastHeard;
  }

  stop() {
    clearInterval(this.pumpTimer);
    this.pumpTimer = undefined;
    this.render = null;
    if (this.node) {
      if (this.node.port) this.node.port.postMessage('stop');
      this.node.disconnect();
      this.node = null;
    }
    if (this.context) {
      this.context.close().catch(() => {});
      this.context = null;
    }
  }
}
