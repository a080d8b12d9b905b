// The page's test and timing modes: the demo's frame passes run in the browser for a
// list of song times, with no sound and no presentation.
//
//   ?check            the whole song (every 1/60 of an order from 0 to 20.05); or
//   ?check=URL        the song times in a file, one per line (a tarn-capture --times file,
//                     read by the same grammar, in the program): each frame's SHA-256 of
//                     its 64,000 words, taken from wasm memory with the top byte that a
//                     canvas cannot hold, in <pre id="result"> as "index time digest"
//                     lines; window.tarn.check has them too, and window.tarn.canvasCheck
//                     how the last frame came out on a canvas
//   &seek=I[,J...]    before the frames of those indices, a seek to their song time as a
//                     link makes it: the state the scene carries replayed from where the
//                     scene starts, in 1/60 s steps (window.tarn.replayed: how many)
//   ?bench            the whole song twice, fresh each time; the second run's cost of one
//                     frame pass per scene (mean, median, worst, in ms), and the start-up
//                     (pictures and tables) of each run: the first in unoptimised code
// A URL must be of the page's own site (same origin); any other is refused.
// body[data-state] becomes "done" (or "stopped" with a message) at the end.
'use strict';

const FrameBytes = 320 * 200 * 4;

function wholeSongTimes() {
  const times = [];
  for (let k = 0; k <= 1203; ++k) times.push((k / 60).toFixed(10));
  return times;
}

// The times file's address, when it is of the page's own site.
function sameOriginUrl(url) {
  let address;
  try {
    address = new URL(url, location.href);
  } catch (error) {
    throw new Error(`refused: "${url}" is not an address`);
  }
  if (address.origin === 'null' || address.origin !== location.origin) {
    throw new Error(`refused: the song times "${url}" are not on this page's own site ` +
        `(${location.origin}); ?check= and ?bench= read only addresses of the same origin`);
  }
  return address.href;
}

// The song times of the file at url, read by the program with tarn-capture's grammar.
async function songTimes(module, url) {
  if (!url) return wholeSongTimes().map(Number);
  const address = sameOriginUrl(url);
  const response = await fetch(address);
  if (!response.ok) throw new Error(`cannot load the song times "${url}": ${response.status} ${response.statusText}`);
  module.FS.writeFile('/check-times.txt', new Uint8Array(await response.arrayBuffer()));
  const count = module.ccall('tarn_check_read_times', 'number', ['string', 'string'], ['/check-times.txt', url]);
  if (count < 0) throw new Error(module.UTF8ToString(module._tarn_check_problem()));
  return Array.from({length: count}, (_, i) => module._tarn_check_time(i));
}

// The indices before which the check seeks (&seek=I,J).
function seekIndices() {
  const text = params.get('seek');
  if (text === null) return new Set();
  const indices = text.split(',').map((part) => part.trim());
  if (!indices.every((part) => /^\d+$/.test(part))) throw new Error(`refused: seek=${text} is not a list of frame indices`);
  return new Set(indices.map(Number));
}

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

function beginFrames(module) {
  if (module._tarn_check_begin() === 1) return;
  throw new Error(module.UTF8ToString(module._tarn_check_problem()));
}

async function checkFrames(module, times) {
  if (!(window.crypto && crypto.subtle)) throw new Error('this page needs crypto.subtle (serve it from 127.0.0.1 or https)');
  beginFrames(module);
  const seeks = seekIndices();
  const lines = [];
  let pointer = 0;
  window.tarn.replayed = [];
  window.tarn.seekMs = [];
  if (seeks.size > 0) {  // the song timed first, so that the seeks' times are the replays'
    const started = performance.now();
    if (module._tarn_web_song_frames() === 0) throw new Error('the module "pakuri2.s3m" cannot be read, so the frames cannot be timed');
    window.tarn.songMapMs = performance.now() - started;
  }
  for (let i = 0; i < times.length; ++i) {
    if (seeks.has(i)) {
      const started = performance.now();
      const replayed = module._tarn_check_seek(times[i]);
      if (replayed < 0) throw new Error(module.UTF8ToString(module._tarn_check_problem()));
      window.tarn.replayed.push(replayed);
      window.tarn.seekMs.push(performance.now() - started);
    }
    pointer = module._tarn_check_frame(times[i]);
    // digest() copies the bytes before it returns, so the next pass may reuse them.
    const digest = crypto.subtle.digest('SHA-256', module.HEAPU8.subarray(pointer, pointer + FrameBytes));
    lines.push(`${i} ${times[i]} ${hex(await digest)}`);
  }
  window.tarn.canvasCheck = canvasCheck(module, pointer);
  module._tarn_check_end();
  return lines;
}

// The last frame through the video window's conversion and the page's canvas, read back:
// how many pixels show other red, green and blue than the frame's words hold.
function canvasCheck(module, frame) {
  const canvas = document.createElement('canvas');
  const screen = new Screen(canvas);
  screen.open(320, 200);
  const pixels = module._tarn_check_canvas_pixels();
  screen.put(module.HEAPU8.subarray(pixels, pixels + FrameBytes));
  const shown = screen.context.getImageData(0, 0, 320, 200).data;
  const words = module.HEAPU32.subarray(frame / 4, frame / 4 + 320 * 200);
  let wrong = 0, lit = 0;
  for (let i = 0; i < words.length; ++i) {
    const w = words[i];
    if (w & 0xFFFFFF) ++lit;
    if (shown[4 * i] !== ((w >>> 16) & 255) || shown[4 * i + 1] !== ((w >>> 8) & 255) ||
        shown[4 * i + 2] !== (w & 255) || shown[4 * i + 3] !== 255) ++wrong;
  }
  return {pixels: words.length, lit, wrong};
}

// The scenes' names in song order, as the driver gives them.
function sceneNames(module) {
  const names = [];
  for (let i = 0; i < module._tarn_scene_count(); ++i) names.push(module.UTF8ToString(module._tarn_scene_name(i)));
  return names;
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mean = values.reduce((a, b) => a + b, 0) / values.length;
  return {frames: values.length, mean, median: sorted[sorted.length >> 1], worst: sorted[sorted.length - 1]};
}

function benchFrames(module, times) {
  const scenes = sceneNames(module);
  const sceneOf = (t) => scenes[module._tarn_scene_of(t)];
  const costs = {startUpMs: []};
  for (let run = 0; run < 2; ++run) {  // the first run lets the engine optimise the code
    const started = performance.now();
    beginFrames(module);
    const startUp = performance.now() - started;
    for (const t of times) {
      const before = performance.now();
      module._tarn_check_frame(t);
      const cost = performance.now() - before;
      if (run === 1) (costs[sceneOf(t)] = costs[sceneOf(t)] || []).push(cost);
    }
    module._tarn_check_end();
    costs.startUpMs.push(startUp);
  }
  const result = {startUpMs: costs.startUpMs};
  for (const name of scenes) if (costs[name]) result[name] = summary(costs[name]);
  return result;
}

async function runCheckMode(module, mode, url) {
  const out = document.createElement('pre');
  out.id = 'result';
  element('stage').hidden = true;
  document.body.appendChild(out);
  try {
    const times = await songTimes(module, url);
    if (mode === 'check') {
      const lines = await checkFrames(module, times);
      window.tarn.check = lines;
      out.textContent = lines.join('\n') + '\n';
    } else {
      const result = benchFrames(module, times);
      window.tarn.bench = result;
      out.textContent = JSON.stringify(result, null, 1);
    }
    document.body.dataset.state = 'done';
  } catch (error) {
    out.textContent = `error: ${error.message}`;
    console.error(`tarn: ${error.message}`);
    document.body.dataset.state = 'stopped';
  }
}
