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

function showMessage(text) {
  const box = document.createElement('p');
  box.className = 'message';
  box.textContent = text;
  element('messages').appendChild(box);
  element('loading').hidden = true;
  console.error(`tarn: ${text}`);
}

// Fetches one asset; resolves to its bytes, or rejects with a message naming it.
async function fetchAsset(name, kind) {
  let response;
  try {
    response = await fetch(name);
  } catch (error) {
    throw new Error(`cannot load ${kind} "${name}": ${error.message}`);
  }
  if (!response.ok) {
    throw new Error(`cannot load ${kind} "${name}": the server answered ${response.status} ${response.statusText}`.trim());
  }
  const bytes = new Uint8Array(await response.arrayBuffer());
  if (kind === 'picture' && bytes.length < PictureFileBytes) {
    throw new Error(`picture "${name}" is ${bytes.length.toLocaleString('en')} bytes, shorter than ` +
        `the ${PictureFileBytes.toLocaleString('en')} of a 320x200 picture: the file on the server is not whole`);
  }
  if (kind === 'module' && bytes.length === 0) throw new Error(`module "${name}" is empty on the server`);
  return bytes;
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

// Compiles the program as it downloads where the server names its type (application/wasm).
async function instantiateProgram(imports, program) {
  const name = `${program}.wasm`;
  let response;
  try {
    response = await fetch(name);
  } catch (error) {
    throw new Error(`cannot load the demo's program "${name}": ${error.message}`);
  }
  if (!response.ok) {
    throw new Error(`cannot load the demo's program "${name}": the server answered ${response.status} ${response.statusText}`.trim());
  }
  try {
    if (WebAssembly.instantiateStreaming && response.headers.get('Content-Type') === 'application/wasm') {
      return await WebAssembly.instantiateStreaming(response, imports);
    }
    return await WebAssembly.instantiate(await response.arrayBuffer(), imports);
  } catch (error) {
    throw new Error(`the demo's program "${name}" cannot run in this browser: ${error.message}`);
  }
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`cannot load the demo's program "${src}" from the server`));
    document.head.appendChild(script);
  });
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
    this.stats = {frames: 0, firstFrameMs: null, frameMs: [], clock: []};
    document.addEventListener('keydown', (event) => this.key(event));
    document.addEventListener('fullscreenchange', () => {
      // In full screen the browser takes the first Escape to leave it: that ends the demo.
      if (!document.fullscreenElement && this.running && this.fullScreen) this.quit = true;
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
      this.quit = true;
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
    element('yes').focus();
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
    this.screen.put(this.module.HEAPU8.subarray(pointer, pointer + width * height * 4));
    const stats = this.stats;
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
    return new Promise((resolve) => requestAnimationFrame(() => {
      this.audio.pump();
      this.frameStart = performance.now();
      resolve();
    }));
  }

  openAudio(frequency) {
    return this.audio.open(frequency);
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
    this.stats.frameMs = [];
    this.stats.clock = [];
    document.body.dataset.state = 'playing';
    let result;
    try {
      result = await this.module.ccall('tarn_web_run', 'number', [], [], {async: true});
    } catch (error) {
      this.running = false;
      if (!(error && error.name === 'ExitStatus')) showMessage(`the demo stopped: ${error.message || error}`);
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
    element('end').hidden = false;
    element('again').focus();
    document.body.dataset.state = 'ended';
  }

  playAgain() {
    if (this.running) return;
    element('end').hidden = true;
    this.startGesture(this.answer);
    this.run();
  }
}

async function start() {
  window.tarn = {};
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
  const assets = Promise.all([
    ...PictureFiles.map((name) => fetchAsset(name, 'picture')),
    ...(mode === 'play' ? [fetchAsset(ModuleFile, 'module')] : []),
  ]);
  let module, bytes;
  try {
    const program = programName();
    window.tarn.program = program;
    await loadScript(`${program}.js`);
    let programFailed;
    const failure = new Promise((resolve, reject) => { programFailed = reject; });
    const made = createTarn({
      tarnPage: page,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => programFailed(new Error(`the demo's program stopped: ${what}`)),
      preRun: [(m) => makeLogDevice(m.FS)],
      instantiateWasm(imports, receive) {
        instantiateProgram(imports, program).then((made) => receive(made.instance, made.module), programFailed);
        return {};
      },
    });
    [module, bytes] = await Promise.all([Promise.race([made, failure]), assets]);
  } catch (error) {
    showMessage(error.message);
    if (page) page.stopped();
    else document.body.dataset.state = 'stopped';
    return;
  }
  const names = [...PictureFiles, ...(mode === 'play' ? [ModuleFile] : [])];
  names.forEach((name, i) => module.FS.writeFile(`/${name}`, bytes[i]));
  window.tarn.module = module;
  if (mode !== 'play') {
    runCheckMode(module, mode, params.get(mode));
    return;
  }
  page.module = module;
  await page.warmUp();
  page.run();
}

start();
