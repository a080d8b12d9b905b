// The page: checks what the browser can do, fetches the pictures and the module into the
// demo's in-memory file system while tarn.wasm compiles, then runs the demo (tarn_web_run)
// against Module.tarnPage, the page's half of the web port (tarn_port.js): the start
// screen, the canvas at a whole multiple of 320x200, Escape and full screen, messages,
// the end screen, the sound (audio_output.js) and the log lines on the console.
//
// Query parameters: ?check[=TIMES_URL] and ?bench run the test and timing modes of
// check_mode.js instead of the demo; ?audio=scriptprocessor uses the fallback output;
// ?program=plain|simd picks the program instead of the feature test.
'use strict';

const PictureFiles = ['qol-lumo.tga', 'zeb-lumo.tga', 'joulua.tga', 'code.tga', 'music.tga',
  'graphics.tga', 'design.tga', 'naamake2.tga', 'tu_uhh.tga', 'tu_hhu.tga'];
const ModuleFile = 'pakuri2.s3m';
const PictureFileBytes = 18 + 768 + 320 * 200;  // header, colour map, pixels: what is read
const ClockRecordFrames = 3600;  // a minute of frames' clock readings is kept (and 3 of costs)

const element = (id) => document.getElementById(id);
const params = new URLSearchParams(location.search);

// A message on the page (and the console); advice, when given, says what to do, and
// retry adds a button that loads the page again.
function showMessage(text, advice = '', retry = false) {
  const box = document.createElement('div');
  box.className = 'message';
  const line = document.createElement('p');
  line.textContent = text;
  box.appendChild(line);
  if (advice) {
    const what = document.createElement('p');
    what.className = 'advice';
    what.textContent = advice;
    box.appendChild(what);
  }
  if (retry) {
    const button = document.createElement('button');
    button.className = 'retry';
    button.textContent = 'try again';
    button.onclick = () => location.reload();
    box.appendChild(button);
  }
  element('messages').appendChild(box);
  element('loading').hidden = true;
  console.error(`tarn: ${text}${advice ? ' ' + advice : ''}`);
}

// What to do when a file of the site cannot be had, said after the reason.
const SiteAdvice = 'The page needs every file of the site folder beside it: copy the whole ' +
    'site/ folder to the server, or open tarn.html, which holds everything in one file.';

// The loading line: bytes of the total (the sizes the build wrote into file_sizes.json),
// or what the page is doing.
class LoadingProgress {
  constructor() {
    this.total = 0;
    this.got = 0;
  }

  // The sizes are those of the SIMD program's files; with the plain one the line counts
  // the bytes alone.
  async fetchSizes(program) {
    try {
      const response = await fetch('file_sizes.json');
      if (response.ok && program === 'tarn') this.total = Object.values(await response.json()).reduce((a, b) => a + b, 0);
    } catch (error) {
      // Without the sizes the line counts the bytes alone.
    }
    this.show();
  }

  add(bytes) {
    this.got += bytes;
    this.show();
  }

  show(text) {
    const megabytes = (bytes) => (bytes / 1e6).toFixed(1);
    element('loading').textContent = text ||
        (this.total > 0 ? `loading\u2026 ${megabytes(Math.min(this.got, this.total))} of ${megabytes(this.total)} MB`
                        : `loading\u2026 ${megabytes(this.got)} MB`);
  }
}

// Fetches one asset; resolves to its bytes, or rejects with a message naming it.
async function fetchAsset(name, kind, progress) {
  const label = `${kind} "${name}"`;
  const response = await LoadWatch.fetch(name, label);  // a late or cut-short body is named too
  if (!response.ok) {
    throw new LoadError(`cannot load ${label}: the server answered ${response.status} ${response.statusText}`.trim());
  }
  const bytes = await LoadWatch.read(response, label, (count) => progress.add(count));
  if (kind === 'picture' && bytes.length < PictureFileBytes) {
    throw new LoadError(`picture "${name}" is ${bytes.length.toLocaleString('en')} bytes, shorter than ` +
        `the ${PictureFileBytes.toLocaleString('en')} of a 320x200 picture: the file on the server is not whole`);
  }
  if (kind === 'module' && bytes.length === 0) throw new LoadError(`module "${name}" is empty on the server`);
  return bytes;
}

// The one-file page makes the pictures and the module with the generator in its program
// (made_assets.cpp), a file at a time.
async function makeAssets(module, progress) {
  const count = module._tarn_web_made_asset_count();
  for (let i = 0; ; ++i) {
    progress.show(`making the pictures and the music\u2026 ${i} of ${count}`);
    await new Promise((resolve) => setTimeout(resolve, 0));
    const made = module._tarn_web_make_asset(i);
    if (made === 0) return;
    if (made < 0) throw new Error(module.UTF8ToString(module._tarn_web_made_asset_problem()));
  }
}

// The demo's log file is a device whose lines go to the console as they are written.
function makeLogDevice(FS) {
  const device = FS.makedev(64, 0);
  let line = [];
  FS.registerDevice(device, {
    open() {}, close() {}, read() { return 0; },
    write(stream, buffer, offset, length) {
      for (let i = 0; i < length; ++i) {
        const byte = buffer[offset + i];
        if (byte === 10) {
          console.log(new TextDecoder().decode(new Uint8Array(line)));
          line = [];
        } else {
          line.push(byte);
        }
      }
      return length;
    },
  });
  FS.mkdev('/tarn.log', device);
}

// The program: tarn.wasm, built for WebAssembly SIMD, where this browser validates a tiny
// module that uses one of its instructions (checked once, before anything is fetched), and
// tarn-plain.wasm, the same demo without it, elsewhere. ?program=plain or ?program=simd
// picks one (for tests and timing).
const SimdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
  10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
function programName() {
  const asked = params.get('program');
  if (asked === 'plain' || asked === 'simd') return asked === 'simd' ? 'tarn' : 'tarn-plain';
  return WebAssembly.validate(SimdProbe) ? 'tarn' : 'tarn-plain';
}

// Compiles the program as it downloads where the server names its type (application/wasm);
// the one-file page unpacks the program it carries (the SIMD one only, to keep it small).
async function instantiateProgram(imports, program, progress) {
  const name = `${program}.wasm`;
  if (CarriedFiles.present) {
    if (!CarriedFiles.element(name)) {
      throw new Error('this browser does not run WebAssembly SIMD, which the program inside tarn.html ' +
          'needs; the site/ folder on a web server also carries a program without it');
    }
    const bytes = await CarriedFiles.program(name);
    try {
      return await WebAssembly.instantiate(bytes, imports);
    } catch (error) {
      throw programFault(error, name, program);
    }
  }
  const label = `the demo's program "${name}"`;
  const response = await LoadWatch.fetch(name, label);
  if (!response.ok) {
    throw new LoadError(`cannot load ${label}: the server answered ${response.status} ${response.statusText}`.trim());
  }
  const count = (bytes) => progress.add(bytes);
  try {
    if (WebAssembly.instantiateStreaming && response.headers.get('Content-Type') === 'application/wasm') {
      // Compiled while it downloads; a copy of the stream is counted and watched for a
      // late or cut-short body.
      const [made] = await Promise.all([WebAssembly.instantiateStreaming(response.clone(), imports),
        LoadWatch.read(response, label, count)]);
      return made;
    }
    return await WebAssembly.instantiate(await LoadWatch.read(response, label, count), imports);
  } catch (error) {
    throw error instanceof LoadError ? error : programFault(error, name, program);
  }
}

// What a program that does not compile or link means, in words (the engine's own text
// goes to the console).
function programFault(error, name, program) {
  console.warn(`tarn: ${name}: ${error && error.message}`);
  const label = `the demo's program "${name}"`;
  if (error instanceof WebAssembly.CompileError) {
    return new LoadError(`${label} is broken: it is not a whole WebAssembly program (the file is damaged or short)`);
  }
  if (error instanceof WebAssembly.LinkError) {
    return new LoadError(`${label} does not fit "${program}.js": the two files come from different builds`);
  }
  return new Error(`${label} cannot run in this browser`);
}

// Loads the program's script (fetched, so that a late or cut-short one is named, then
// run); `defines` is the name it must define once it has run.
async function loadScript(src, defines) {
  const label = `the demo's program "${src}"`;
  if (!CarriedFiles.present) {  // else its program's script ran inline already
    const response = await LoadWatch.fetch(src, label);
    if (!response.ok) {
      throw new LoadError(`cannot load ${label}: the server answered ${response.status} ${response.statusText}`.trim());
    }
    const script = document.createElement('script');
    script.textContent = new TextDecoder().decode(await LoadWatch.read(response, label));
    document.head.appendChild(script);  // runs it now; an error in it goes to the console
  }
  if (typeof window[defines] !== 'function') {
    throw new LoadError(`${label} is broken: it does not define ${defines} (the file is damaged or not of this build)`);
  }
}

// The scripts index.html loads before this one, each by a name it defines.
function missingScripts() {
  const defined = {'sample_queue.js': typeof SampleQueue, 'audio_output.js': typeof TarnAudio,
    'load_watch.js': typeof LoadWatch, 'no_sound.js': typeof offerSilentPlay,
    'fullscreen_exit.js': typeof FullScreenExit, 'carried_files.js': typeof CarriedFiles,
    'player_controls.js': typeof PlayerControls, 'check_mode.js': typeof runCheckMode};
  return Object.keys(defined).filter((name) => defined[name] === 'undefined');
}

// The canvas at the largest whole multiple of width x height (in device pixels) that
// fits the stage: crisp pixels, black around.
class Screen {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = null;
    window.addEventListener('resize', () => this.fit());
    document.addEventListener('fullscreenchange', () => this.fit());
  }

  open(width, height) {
    this.canvas.width = width;
    this.canvas.height = height;
    this.context = this.canvas.getContext('2d', {alpha: false});
    if (!this.context) return false;
    this.image = this.context.createImageData(width, height);
    this.fit();
    return true;
  }

  fit() {
    const ratio = window.devicePixelRatio || 1;
    const stage = element('stage');
    const room = [stage.clientWidth * ratio, stage.clientHeight * ratio];
    const scale = Math.max(1, Math.floor(Math.min(room[0] / this.canvas.width, room[1] / this.canvas.height)));
    if (stage.clientWidth < 2 * this.canvas.width && stage.clientWidth * this.canvas.height <=
        stage.clientHeight * this.canvas.width) {
      // Where twice the picture does not fit (a phone held upright) it fills the width,
      // each of its pixels a block of the nearest whole device pixels (pixelated).
      this.canvas.style.width = `${stage.clientWidth}px`;
      this.canvas.style.height = `${(stage.clientWidth * this.canvas.height) / this.canvas.width}px`;
      this.scale = (stage.clientWidth * ratio) / this.canvas.width;
      return;
    }
    this.canvas.style.width = `${this.canvas.width * scale / ratio}px`;
    this.canvas.style.height = `${this.canvas.height * scale / ratio}px`;
    this.scale = scale;
  }

  put(bytes) {
    this.image.data.set(bytes);
    this.context.putImageData(this.image, 0, 0);
  }
}

// What the running demo asks of the page (Module.tarnPage); see web_port.h.
class DemoPage {
  constructor() {
    this.screen = new Screen(element('screen'));
    this.audio = new TarnAudio();
    this.quit = false;
    this.running = false;
    this.answer = null;  // the answer to the question; "play again" keeps it
    this.stats = {frames: 0, firstFrameMs: null, frameMs: [], clock: [], moved: []};
    this.controls = new PlayerControls(this);
    this.seekPending = false;
    this.resumeAfterRestart = false;
    // A link's moment (#t=...), played once the question is answered.
    const moment = momentOfFragment(location.hash);
    this.startSeconds = moment !== null && !Number.isNaN(moment) ? moment : null;
    if (Number.isNaN(moment)) {
      showMessage(`The link's moment "${location.hash}" is not a time: the demo plays from the start.`,
          'A moment is written #t=SECONDS (#t=95.5) or #t=MINUTESmSECONDSs (#t=2m23s).');
    }
    if (window.matchMedia && matchMedia('(pointer: coarse)').matches) document.body.classList.add('touch');
    document.addEventListener('keydown', (event) => this.key(event));
    // In full screen the browser takes the first Escape to leave it: that ends the demo.
    // Leaving it any other way (another tab, the system) pauses, with a "continue" screen.
    new FullScreenExit(() => {
      if (this.running && this.fullScreen) this.quit = true;
    }, () => {
      if (this.running && this.fullScreen) this.pauseForContinue();
    });
    element('yes').onclick = () => this.answerQuestion(1);
    element('no').onclick = () => this.answerQuestion(0);
    element('again').onclick = () => this.playAgain();
  }

  key(event) {
    if (!element('start').hidden) {
      if (event.key === 'y' || event.key === 'Y' || event.key === 'Enter') this.answerQuestion(1);
      else if (event.key === 'n' || event.key === 'N') this.answerQuestion(0);
      else return;
    } else if (event.key === 'Escape' && this.running) {
      this.endDemo();
    } else if (this.playing && !(event.repeat && event.key === ' ') && this.controls.key(event)) {
      // the player's keys (held arrows go on stepping)
    } else if (!element('end').hidden && (event.key === 'Enter' || event.key === ' ')) {
      this.playAgain();
    } else {
      return;
    }
    event.preventDefault();
  }

  // The start screen shows while the program and the files load; an answer given before
  // the demo asks is kept until it does.
  showQuestion() {
    element('start').hidden = false;
    if (performance.mark) performance.mark('tarn: start screen');
    element('yes').focus();
    if (this.startSeconds !== null) element('starts-at').textContent = `; this link starts it at ${clockText(this.startSeconds, true)}`;
  }

  // The demo's length on the start screen, once the program has timed the song.
  showLength() {
    const frames = this.controls.map.frames;
    if (frames > 0) {
      const seconds = Math.round(frames / 60);
      element('length').textContent = `${Math.floor(seconds / 60)} min ${seconds % 60} s`;
    }
  }

  // Frames are on the screen (the question has been answered and start-up is over).
  get playing() {
    return this.running && this.stats.frames > 0;
  }

  endDemo() {
    if (this.running) this.quit = true;
  }

  // Asks the program to go on from frame (at its next frame). The sound holds until the
  // program has replayed the scene and restarts it at the frame (audioRestart).
  seek(frame) {
    this.module._tarn_web_seek(frame);
    this.seekPending = true;
    if (!this.audio.paused) {
      this.resumeAfterRestart = true;
      this.audio.pause();
    }
    // The replay holds the page for up to a second or so: say where it goes meanwhile.
    element('seeking').textContent = `going to ${clockText(frame / 60, true)}\u2026`;
    element('seeking').hidden = false;
  }

  async pause() {
    this.resumeAfterRestart = false;
    await this.audio.pause();
  }

  async resume() {
    await this.audio.resume();
  }

  // The click (or key) that answers the question is the user gesture: the sound output
  // and full screen are asked for inside it.
  answerQuestion(answer) {
    if (element('start').hidden || this.answer !== null) return;
    element('start').hidden = true;
    this.startGesture(answer);
    this.answer = answer;
    if (this.resolveQuestion) this.resolveQuestion(answer);
  }

  startGesture(answer) {
    this.clickTime = performance.now();
    this.fullScreen = answer === 1;
    this.audio.prepare({scriptProcessor: params.get('audio') === 'scriptprocessor'});
    if (this.fullScreen) {
      const stage = element('stage');
      const request = stage.requestFullscreen ? stage.requestFullscreen() : Promise.reject(new Error('no Fullscreen API'));
      request.catch((error) => console.warn(`tarn: full screen was refused (${error.message}); playing in the page`));
    }
  }

  askYesNo(text) {
    element('start').querySelector('.question').textContent = text;
    if (this.answer !== null) return Promise.resolve(this.answer);
    return new Promise((resolve) => { this.resolveQuestion = resolve; });
  }

  // Loading failed: nothing will run.
  stopped() {
    element('start').hidden = true;
    this.audio.stop();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    document.body.dataset.state = 'stopped';
  }

  showMessage(caption, text) {
    showMessage(caption && caption !== 'Error' ? `${caption}: ${text}` : text);
  }

  hideCursor() {
    element('stage').classList.add('no-cursor');
  }

  quitRequested() {
    return this.quit;
  }

  openCanvas(width, height) {
    element('screen').classList.remove('dimmed');
    if (!this.screen.open(width, height)) {
      showMessage('this browser cannot draw into a canvas');
      return false;
    }
    return true;
  }

  present(pointer, width, height) {
    const now = performance.now();
    const rgba = this.module.HEAPU8.subarray(pointer, pointer + width * height * 4);
    this.screen.put(rgba);
    if (this.noteMovedFrame) {  // the first frame after a seek, for the tests
      this.noteMovedFrame = false;
      const moved = {songTime: this.stats.songTime, heard: this.stats.lastHeard};
      this.stats.moved.push(moved);
      if (window.crypto && crypto.subtle) {
        crypto.subtle.digest('SHA-256', rgba.slice()).then((digest) => { moved.digest = hex(digest); });
      }
    }
    const stats = this.stats;
    if (stats.frames === 0) setTimeout(() => this.controls.show(), 0);
    if (stats.frames++ === 0) {
      stats.firstFrameMs = now - this.clickTime;
      console.log(`tarn: first frame ${stats.firstFrameMs.toFixed(1)} ms after the click`);
    } else if (this.frameStart !== undefined && stats.frameMs.length < ClockRecordFrames * 3) {
      // From the animation frame's start to the picture on the canvas: the message
      // check, the position, the frame pass and the conversion.
      stats.frameMs.push([stats.songTime, performance.now() - this.frameStart]);
    }
    const clock = this.audio.clockName;
    if (document.body.dataset.clock !== clock) document.body.dataset.clock = clock;
    // While paused no frame is drawn (the title and the spheres would move on with every
    // pass), unless a seek waits to be made or the demo is to end.
    const held = () => this.audio.paused && !this.seekPending && !this.quit;
    return new Promise((resolve) => {
      const next = () => requestAnimationFrame(() => {
        if (held()) return next();
        if (this.seekPending && !this.seekShown) {  // one more frame, so that the note is painted
          this.seekShown = true;
          return next();
        }
        this.seekShown = false;
        this.audio.pump();
        this.frameStart = performance.now();
        resolve();
      });
      next();
    });
  }

  // Where no output starts, the viewer may watch without sound (on the page's clock).
  async openAudio(frequency) {
    if (await this.audio.open(frequency)) return true;
    if (!['no output', 'refused', 'rate'].includes(this.audio.problem)) return false;
    if (!await offerSilentPlay(this.audio)) return false;
    return this.audio.openSilent();
  }

  // Full screen was left by something other than the viewer: the demo holds (sound and
  // picture) until "continue", which goes back to full screen.
  pauseForContinue() {
    if (document.getElementById('continue')) return;
    this.pause().catch(() => {});
    const panel = document.createElement('div');
    panel.id = 'continue';
    panel.className = 'panel';
    const button = document.createElement('button');
    button.id = 'continue-button';
    button.textContent = 'continue';
    panel.appendChild(button);
    element('stage').appendChild(panel);
    element('screen').classList.add('dimmed');
    document.body.dataset.state = 'paused';
    button.focus();
    button.onclick = () => {
      panel.remove();
      element('screen').classList.remove('dimmed');
      document.body.dataset.state = 'playing';
      element('stage').requestFullscreen().catch(() => {});
      this.resume().catch(() => {});
    };
  }

  audioStatus() {
    return this.audio.status;
  }

  audioPlay() {
    const module = this.module;
    this.audio.play((frames) => {
      const got = module._tarn_web_render_audio(frames);
      if (got === 0) return null;
      const base = module._tarn_web_audio_samples() / 4;
      return {
        left: module.HEAPF32.slice(base, base + got),
        right: module.HEAPF32.slice(base + got, base + 2 * got),
      };
    });
  }

  audioStop() {
    this.audio.stop();
  }

  audioRestart(sample) {
    element('seeking').hidden = true;
    this.audio.restart(sample);
    this.noteMovedFrame = true;
    this.stats.lastHeard = sample;
    this.seekPending = false;
    if (this.resumeAfterRestart) {
      this.resumeAfterRestart = false;
      this.audio.resume();
    }
  }

  heardSample() {
    const sample = this.audio.heardSample();
    this.stats.lastHeard = sample;
    return sample;
  }

  // Each frame's song time (order + row / 64) and heard sample, against the page's clock:
  // what the tests and the timing notes read.
  notePosition(word) {
    const stats = this.stats;
    stats.songTime = (word & 0xFFFF) + (word >>> 16) / 16384;
    if (stats.clock.length < ClockRecordFrames) stats.clock.push([performance.now(), stats.lastHeard, stats.songTime]);
  }

  // Runs the demo's start-up and a few frames of each scene on throwaway objects while
  // the question waits (see warm_up.cpp), a step at a time so that a click is not held
  // up; a question answered already skips it.
  async warmUp() {
    const started = performance.now();
    while (this.answer === null && this.module._tarn_web_song_map_step() !== 0) {
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    console.log(`tarn: the song timed in ${(performance.now() - started).toFixed(0)} ms`);
    this.showLength();
    for (let step = 0; this.answer === null; ++step) {
      if (this.module._tarn_web_warm_up(step) === 0) {
        console.log(`tarn: warmed up in ${(performance.now() - started).toFixed(0)} ms`);
        return;
      }
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  }

  async run() {
    element('loading').hidden = true;
    this.quit = false;
    this.running = true;
    this.stats.frames = 0;
    this.stats.moved = [];
    this.stats.frameMs = [];
    this.stats.clock = [];
    document.body.dataset.state = 'playing';
    this.module._tarn_web_seek(this.startSeconds !== null ? this.controls.frameOfSeconds(this.startSeconds) : -1);
    this.startSeconds = null;
    this.seekPending = false;
    this.resumeAfterRestart = false;
    let result;
    try {
      result = await this.module.ccall('tarn_web_run', 'number', [], [], {async: true});
    } catch (error) {
      this.running = false;
      if (!(error && error.name === 'ExitStatus')) {
        console.warn(`tarn: the demo stopped: ${error && (error.stack || error.message) || error}`);
        showMessage('the demo stopped at a fault in its program (the console says where)');
      }
      document.body.dataset.state = 'stopped';
      return;
    }
    this.ended(result);
  }

  ended(result) {
    this.running = false;
    this.audio.stop();
    element('stage').classList.remove('no-cursor');
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    if (result !== 0) {  // start-up stopped; it has said why
      document.body.dataset.state = 'stopped';
      return;
    }
    element('screen').classList.add('dimmed');
    this.controls.tick();
    this.controls.sceneButtons((frame) => this.playAgain(frame / 60));
    element('end').hidden = false;
    element('again').focus();
    document.body.dataset.state = 'ended';
  }

  // From the start, or from a moment (in seconds).
  playAgain(seconds = null) {
    if (this.running) return;
    this.startSeconds = seconds;
    element('end').hidden = true;
    this.startGesture(this.answer);
    this.run();
  }
}

async function start() {
  window.tarn = {};
  const missing = missingScripts();
  if (missing.length > 0) {
    showMessage(`cannot load the page's script${missing.length > 1 ? 's' : ''} ` +
        `${missing.map((name) => `"${name}"`).join(', ')}: the site on the server is not whole`, SiteAdvice, true);
    document.body.dataset.state = 'stopped';
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showMessage('This browser cannot run WebAssembly, so it cannot run the demo. ' +
        'Any current Chromium, Firefox or Safari can.');
    document.body.dataset.state = 'stopped';
    return;
  }
  const mode = params.has('check') ? 'check' : params.has('bench') ? 'bench' : 'play';
  if (mode === 'play' && !TarnAudio.available()) {
    showMessage('This browser has no Web Audio, so the demo cannot play its music here. ' +
        'Any current Chromium, Firefox or Safari has it.');
    document.body.dataset.state = 'stopped';
    return;
  }
  const page = mode === 'play' ? new DemoPage() : null;
  if (page) page.showQuestion();
  window.tarn.page = page;
  const carried = CarriedFiles.present;
  const progress = new LoadingProgress();
  const names = [...PictureFiles, ModuleFile];
  const program = programName();
  window.tarn.program = program;
  const assets = carried ? Promise.resolve([]) : progress.fetchSizes(program).then(() => Promise.all(
      names.map((name) => fetchAsset(name, name === ModuleFile ? 'module' : 'picture', progress))));
  let module, bytes;
  try {
    await loadScript(`${program}.js`, 'createTarn');
    let programFailed;
    const failure = new Promise((resolve, reject) => { programFailed = reject; });
    const made = createTarn({
      tarnPage: page,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => {
        console.warn(`tarn: the program stopped: ${what}`);
        programFailed(new Error(`the demo's program "${program}.wasm" stopped at a fault in it`));
      },
      preRun: [(m) => makeLogDevice(m.FS)],
      instantiateWasm(imports, receive) {
        instantiateProgram(imports, program, progress).then((made) => receive(made.instance, made.module), programFailed);
        return {};
      },
    });
    [module, bytes] = await Promise.all([Promise.race([made, failure]), assets]);
    if (carried) await makeAssets(module, progress);
  } catch (error) {
    if (error instanceof LoadError) showMessage(error.message, SiteAdvice, true);
    else showMessage(error.message);
    if (page) page.stopped();
    else document.body.dataset.state = 'stopped';
    return;
  }
  if (!carried) names.forEach((name, i) => module.FS.writeFile(`/${name}`, bytes[i]));
  window.tarn.module = module;
  element('loading').hidden = true;
  if (mode !== 'play') {
    runCheckMode(module, mode, params.get(mode));
    return;
  }
  page.module = module;
  if (performance.mark) performance.mark('tarn: program and files ready');
  await page.warmUp();
  page.run();
}

start();
