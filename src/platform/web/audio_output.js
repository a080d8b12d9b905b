// TarnAudio: the demo's sound output on Web Audio, and the clock of what is heard.
//
//   audio.prepare(options)     in the click that starts the demo (the user gesture a
//                              browser needs): creates and resumes the AudioContext at
//                              44,100 Hz and starts loading the worklet
//   await audio.open(44100)    true once the output runs; else audio.status says why and
//                              audio.problem names the kind ('rate', 'refused', 'no output')
//   audio.openSilent()         no sound: the same song times on the page's own clock
//   audio.play(render)         render(frames) -> {left, right} | null feeds the output,
//                              a little ahead of what is heard (LeadSeconds)
//   audio.heardSample()        the index of the stream sample being heard now
//   audio.pause() / resume()   sound and heard clock stop and go on together
//   audio.restart(sample)      drops what is queued; the stream goes on from sample
//   audio.stop()
//
// The heard sample: the output reports which context frame plays which stream sample
// (SampleQueue's anchors). The context frame being heard now comes from one of two
// clocks, chosen afresh at every reading (audio.clockName says which):
//   'output timestamp'          getOutputTimestamp's contextTime plus the time since its
//                               performanceTime: smooth, where currentTime moves in steps
//                               of whole render blocks; used only while it agrees with
//                               currentTime and performance.now() (some engines put
//                               performanceTime on another clock), and never after it
//                               stood still for StallSeconds while currentTime ran
//   'currentTime less latency'  otherwise
// While the context does not run (suspended by us, the browser or the system) the heard
// time holds where it was: an output timestamp goes stale then and must not be carried on.
'use strict';

class TarnAudio {
  // Rendered ahead of what the output has played: covers a slow frame, a start-up burst
  // (an engine whose clock stood still renders its missed blocks at once: at 0.5 s WebKit
  // still ran dry once in three starts on a loaded machine, at 1 s never in five) and the
  // gaps between timer calls. A ScriptProcessorNode's missed buffers also come in a burst.
  static LeadSeconds = {worklet: 1.0, scriptProcessor: 0.5, silent: 0.25};
  static PumpMilliseconds = 20;  // a timer pumps too, besides the output's own requests
  static StartSeconds = 5;  // how long the output may take to start before we give up
  static StallSeconds = 0.5;  // an output timestamp that stands still this long is dropped
  static DistrustSeconds = 2;  // and is not used again for this long

  constructor() {
    this.context = null;
    this.status = '';
    this.problem = '';
    this.clockName = '';
    this.silent = false;
    this.stats = {anchors: 0, dry: 0, renderMs: 0, clockSwitches: 0};
  }

  static available() {
    return typeof window.AudioContext === 'function' || typeof window.webkitAudioContext === 'function';
  }

  reset() {
    this.status = '';
    this.problem = '';
    this.clockName = '';
    this.silent = false;
    this.paused = false;
    this.anchor = null;
    this.dryAfter = Infinity;
    this.delivered = 0;  // stream samples handed to the output
    this.outputPlayed = 0;  // stream samples the output says it has played
    this.lastHeard = 0;
    this.heldFrame = 0;  // the heard frame at the last reading while running
    this.generation = 0;  // restart() counts; older reports are ignored
    this.ended = false;
    this.stampDistrustedUntil = -Infinity;
    this.stampWatch = null;
    this.outputLatency = 0;
  }

  // Must run inside the user's click. options.scriptProcessor forces the fallback output.
  prepare(options = {}) {
    this.stop();
    this.reset();
    const Context = window.AudioContext || window.webkitAudioContext;
    try {
      this.context = new Context({sampleRate: 44100, latencyHint: 'interactive'});
    } catch (error) {
      this.context = null;
      this.problem = 'rate';
      this.status = 'the browser refused a sound output at 44,100 Hz';
      console.warn(`tarn: new AudioContext at 44,100 Hz: ${error && error.message}`);
      return;
    }
    this.started = this.context.resume();
    const worklet = this.context.audioWorklet;
    if (worklet && !options.scriptProcessor) {
      // In the one-file page the scripts come from the page itself (carried_files.js).
      const url = (name) => (typeof CarriedFiles === 'object' ? CarriedFiles.scriptUrl(name) : name);
      this.workletReady = worklet.addModule(url('sample_queue.js'))
          .then(() => worklet.addModule(url('audio_worklet.js')))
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
      this.problem = 'rate';
      this.status = `the sound output runs at ${context.sampleRate} Hz, not ${frequency}`;
      this.stop();
      return false;
    }
    const useWorklet = await this.workletReady;
    if (!useWorklet && typeof SampleQueue !== 'function') {
      this.problem = 'page';
      this.status = 'the page\'s sound queue (sample_queue.js) did not load';
      this.stop();
      return false;
    }
    const report = (message) => this.noteReport(message);
    this.lead = TarnAudio.LeadSeconds[useWorklet ? 'worklet' : 'scriptProcessor'];
    if (useWorklet) {
      this.node = new AudioWorkletNode(context, 'tarn-output',
          {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
      this.node.port.onmessage = (event) => report(event.data);
      this.post = (left, right) =>
          this.node.port.postMessage({left, right}, [left.buffer, right.buffer]);
      this.postRestart = (sample, generation) => this.node.port.postMessage({restart: sample, generation});
    } else {
      const queue = new SampleQueue(report);
      this.node = context.createScriptProcessor(2048, 0, 2);
      this.node.onaudioprocess = (event) => {
        const out = event.outputBuffer;
        queue.fill(out.getChannelData(0), out.getChannelData(1),
            Math.round(event.playbackTime * context.sampleRate));
        report({played: queue.played, generation: queue.generation});
      };
      this.post = (left, right) => queue.push(left, right);
      this.postRestart = (sample, generation) => queue.restart(sample, generation);
    }
    this.node.connect(context.destination);
    const timeout = new Promise((resolve) => setTimeout(resolve, TarnAudio.StartSeconds * 1000, 'timeout'));
    const outcome = await Promise.race([this.started.then(() => 'running', () => 'refused'), timeout]);
    if (outcome !== 'running' || context.state !== 'running') {
      if (outcome === 'refused') {
        this.problem = 'refused';
        this.status = 'the browser refused to start the sound';
      } else {
        this.problem = 'no output';
        this.status = `no sound output answered: the audio context stayed ${context.state} for ` +
            `${TarnAudio.StartSeconds} s (is there a sound device?)`;
      }
      this.stop();
      return false;
    }
    // Read once: in some engines the getter asks the sound server and can block a while.
    this.outputLatency = context.outputLatency || context.baseLatency || 0;
    const latency = this.latency();
    this.status = `${useWorklet ? 'AudioWorklet' : 'ScriptProcessorNode'}, ${context.sampleRate} Hz, ` +
        `output latency ${Math.round(latency * 1000)} ms`;
    return true;
  }

  // No output: the heard frame is the page's own clock at 44,100 frames a second.
  openSilent() {
    this.stop();
    this.reset();
    this.silent = true;
    this.lead = TarnAudio.LeadSeconds.silent;
    this.post = () => {};
    this.postRestart = () => {};
    this.silentFrames = 0;  // frames counted before the last start of the page clock
    this.silentSince = null;
    this.clockName = 'page clock (silent)';
    this.status = 'no sound: playing silently on the page\'s clock';
    return true;
  }

  get sampleRate() {
    return this.silent ? 44100 : this.context.sampleRate;
  }

  play(render) {
    this.render = render;
    if (this.silent) {
      this.silentSince = performance.now();
      this.anchor = {frame: 0, sample: 0};
    }
    this.pump();
    this.pumpTimer = setInterval(() => this.pump(), TarnAudio.PumpMilliseconds);
  }

  // Renders until the output holds LeadSeconds beyond what it has played (or is heard).
  pump() {
    if (!this.render || this.ended) return;
    const target = Math.max(this.heardSample(), this.outputPlayed) + this.lead * this.sampleRate;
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

  // What the output says: an anchor, where it ran dry, or how far it has played (which
  // it says every few render blocks: those requests keep the output fed where timers
  // are slowed, as in a hidden tab).
  noteReport(report) {
    if ((report.generation || 0) !== this.generation) return;  // from before a restart
    if (report.played !== undefined) {
      this.outputPlayed = report.played;
      this.pump();
    } else if (report.dryFrame !== undefined) {
      this.dryAfter = report.sample;
      this.stats.dry++;
    } else {
      this.anchor = {frame: report.frame, sample: report.sample};
      this.dryAfter = Infinity;
      this.stats.anchors++;
    }
  }

  latency() {
    return this.outputLatency;
  }

  // The output timestamp's heard time when it agrees with the other clocks, else null.
  stampTime(now, currentTime, latency) {
    const context = this.context;
    if (!context.getOutputTimestamp) return null;
    const stamp = context.getOutputTimestamp();
    if (!stamp || !(stamp.performanceTime > 0) || !(stamp.contextTime >= 0)) return null;
    const age = (now - stamp.performanceTime) / 1000;  // performance.now() may be rounded to 1 ms
    if (age < -0.002 || age > 0.5) return null;  // on another clock, or stale
    const slack = 1024 / context.sampleRate + 0.005;  // currentTime moves a render quantum at a time
    if (stamp.contextTime > currentTime + slack || stamp.contextTime < currentTime - latency - 2 * slack) return null;
    return stamp.contextTime + age;
  }

  // The context frame being heard now (frames of the page clock when silent).
  heardFrame() {
    const now = performance.now();
    if (this.silent) {
      const running = this.silentSince === null || this.paused ? 0 : now - this.silentSince;
      return this.silentFrames + running * 44.1;
    }
    const context = this.context;
    if (context.state !== 'running') return this.heldFrame;
    const latency = this.latency();
    const currentTime = context.currentTime;
    let time = currentTime - latency;
    let name = 'currentTime less latency';
    if (now >= this.stampDistrustedUntil) {
      const stamped = this.stampTime(now, currentTime, latency);
      if (stamped !== null && !this.stampStalled(now, stamped, currentTime)) {
        time = stamped;
        name = 'output timestamp';
      }
    }
    if (name !== this.clockName) {
      if (this.clockName) this.stats.clockSwitches++;
      this.clockName = name;
    }
    this.heldFrame = Math.max(this.heldFrame, time * context.sampleRate);
    return this.heldFrame;
  }

  // True (and the timestamp distrusted for a while) when the stamp's time has stood still
  // for StallSeconds while currentTime moved on.
  stampStalled(now, stamped, currentTime) {
    const watch = this.stampWatch;
    if (!watch || stamped > watch.stamped) {
      this.stampWatch = {stamped, currentTime, since: now};
      return false;
    }
    if ((now - watch.since) / 1000 >= TarnAudio.StallSeconds && currentTime > watch.currentTime) {
      this.stampDistrustedUntil = now + TarnAudio.DistrustSeconds * 1000;
      this.stampWatch = null;
      console.warn('tarn: the output timestamp stood still while the audio clock ran; using currentTime');
      return true;
    }
    return false;
  }

  // The stream sample being heard: never past what the output was given (or played
  // before it ran dry), and never earlier than an earlier answer.
  heardSample() {
    if ((!this.context && !this.silent) || !this.anchor) return this.lastHeard || 0;
    const frame = this.heardFrame();
    let sample = this.anchor.sample + Math.max(0, frame - this.anchor.frame);
    sample = Math.min(sample, this.dryAfter, this.silent ? Infinity : this.delivered);
    this.lastHeard = Math.max(this.lastHeard, sample);
    return this.lastHeard;
  }

  get suspended() {
    return !this.silent && this.context !== null && this.context.state !== 'running';
  }

  async pause() {
    if (this.paused) return;
    this.heardSample();  // the heard time to hold
    this.paused = true;
    if (this.silent) {
      if (this.silentSince !== null) this.silentFrames += (performance.now() - this.silentSince) * 44.1;
      this.silentSince = null;
    } else if (this.context) {
      await this.context.suspend();
    }
  }

  async resume() {
    if (!this.paused) return;
    this.paused = false;
    if (this.silent) {
      this.silentSince = performance.now();
    } else if (this.context) {
      await this.context.resume();
    }
  }

  // Drops everything queued; the output plays stream sample `sample` next (the render
  // callback renders from there on), and the heard sample stays there until it does.
  restart(sample) {
    this.generation++;
    this.postRestart(sample, this.generation);
    this.delivered = sample;
    this.outputPlayed = sample;
    this.lastHeard = sample;
    this.dryAfter = Infinity;
    this.ended = false;
    this.anchor = this.silent ? {frame: this.heardFrame(), sample} : null;
    this.pump();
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
