// The page's audio clock under node's test runner: SampleQueue (what the output plays
// when, and its anchors) and TarnAudio's heard sample (anchors and the output timestamp
// turned into the stream sample being heard). The page's scripts are loaded as the
// browser loads them, into a context with a stand-in for the AudioContext.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const vm = require('node:vm');

const web = path.join(__dirname, '..', '..', 'src', 'platform', 'web');
const page = {window: {}, performance: {now: () => page.now}, now: 0, console, setInterval, clearInterval, setTimeout};
page.globalThis = page;
vm.createContext(page);
for (const file of ['sample_queue.js', 'audio_output.js']) {
  vm.runInContext(fs.readFileSync(path.join(web, file), 'utf8') + '\nglobalThis.TarnAudio = typeof TarnAudio === "undefined" ? undefined : TarnAudio;', page, {filename: file});
}
const {SampleQueue, TarnAudio} = page;

// Song samples to a millionth (the clock is computed in seconds).
const near = (actual, expected) =>
  assert.ok(Math.abs(actual - expected) < 1e-6, `${actual} is not ${expected}`);
const ramp = (from, count) => Float32Array.from({length: count}, (_, i) => from + i);

test('the queue plays its chunks in order, silence when dry, and reports where', () => {
  const reports = [];
  const queue = new SampleQueue((anchor) => reports.push(anchor));
  const left = new Float32Array(128), right = new Float32Array(128);
  queue.fill(left, right, 1000);  // nothing queued: silence, no report
  assert.strictEqual(reports.length, 0);
  assert.ok(left.every((v) => v === 0));

  queue.push(ramp(0, 100), ramp(1000, 100));
  queue.push(ramp(100, 50), ramp(1100, 50));
  queue.fill(left, right, 1128);
  assert.deepStrictEqual(Array.from(left.subarray(0, 128)), Array.from(ramp(0, 128)));
  assert.deepStrictEqual(Array.from(right.subarray(0, 3)), [1000, 1001, 1002]);
  queue.fill(left, right, 1256);  // 22 samples left, then dry
  assert.deepStrictEqual(Array.from(left.subarray(0, 22)), Array.from(ramp(128, 22)));
  assert.ok(left.subarray(22).every((v) => v === 0) && right.subarray(22).every((v) => v === 0));
  queue.push(ramp(150, 10), ramp(1150, 10));
  queue.fill(left, right, 1384);
  assert.deepStrictEqual(JSON.parse(JSON.stringify(reports)), [  // objects of the page's realm
    {frame: 1128, sample: 0},
    {dryFrame: 1278, sample: 150},
    {frame: 1384, sample: 150},
    {dryFrame: 1394, sample: 160},
  ]);
});

// A TarnAudio whose context says: the frame heard now is `heard`.
function audioHearing(state) {
  const audio = new TarnAudio();
  audio.context = {
    sampleRate: 44100,
    getOutputTimestamp: () => ({contextTime: state.heard / 44100, performanceTime: 1000}),
  };
  page.now = 1000;
  audio.anchor = null;
  audio.dryAfter = Infinity;
  audio.delivered = 0;
  audio.lastHeard = 0;
  return audio;
}

test('the heard sample follows the anchor, within what the output was given', () => {
  const state = {heard: 5000};
  const audio = audioHearing(state);
  near(audio.heardSample(), 0);  // no sound yet
  audio.delivered = 11025;
  audio.noteAnchor({frame: 6000, sample: 0});
  near(audio.heardSample(), 0);  // that frame is not heard yet
  state.heard = 6500;
  near(audio.heardSample(), 500);
  page.now = 1010;  // 10 ms after the output timestamp
  near(audio.heardSample(), 500 + 441);
  state.heard = 60000;
  near(audio.heardSample(), 11025);  // never past what was delivered
});

test('the clock never goes back, holds while the output is dry, and resumes', () => {
  const state = {heard: 10000};
  const audio = audioHearing(state);
  audio.delivered = 20000;
  audio.noteAnchor({frame: 6000, sample: 0});
  near(audio.heardSample(), 4000);
  state.heard = 9990;  // the output timestamp's estimate wobbles back a little
  near(audio.heardSample(), 4000);
  audio.noteAnchor({dryFrame: 12000, sample: 6000});
  state.heard = 15000;
  near(audio.heardSample(), 6000);  // held where the sound stopped
  audio.noteAnchor({frame: 16000, sample: 6000});  // sound again from 16000 on
  near(audio.heardSample(), 6000);
  state.heard = 17000;
  near(audio.heardSample(), 7000);
});
