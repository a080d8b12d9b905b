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
    {frame: 1128, sample: 0, generation: 0},
    {dryFrame: 1278, sample: 150, generation: 0},
    {frame: 1384, sample: 150, generation: 0},
    {dryFrame: 1394, sample: 160, generation: 0},
  ]);
});

// A TarnAudio on a stand-in context: `clock` says what the context reports (the frame
// heard now by the output timestamp, currentTime, state), page.now is performance.now().
function audioOn(clock) {
  const audio = new TarnAudio();
  audio.reset();
  audio.context = {
    sampleRate: 44100,
    outputLatency: 0,
    get state() { return clock.state || 'running'; },
    get currentTime() { return clock.currentTime !== undefined ? clock.currentTime : clock.heard / 44100; },
    getOutputTimestamp: () => clock.stamp ? clock.stamp() :
      {contextTime: clock.heard / 44100, performanceTime: clock.stampedAt !== undefined ? clock.stampedAt : page.now},
  };
  audio.postRestart = () => {};
  audio.outputLatency = clock.latency || 0;
  page.now = 1000;
  return audio;
}

test('the heard sample follows the anchor, within what the output was given', () => {
  const clock = {heard: 5000};
  const audio = audioOn(clock);
  near(audio.heardSample(), 0);  // no sound yet
  audio.delivered = 11025;
  audio.noteReport({frame: 6000, sample: 0});
  near(audio.heardSample(), 0);  // that frame is not heard yet
  clock.heard = 6500;
  near(audio.heardSample(), 500);
  clock.stampedAt = 1000;
  page.now = 1010;  // 10 ms after the output timestamp
  near(audio.heardSample(), 500 + 441);
  clock.heard = 60000;
  clock.currentTime = 60000 / 44100;
  near(audio.heardSample(), 11025);  // never past what was delivered
});

test('after a short underrun the heard sample starts again at the new anchor, not before', () => {
  const clock = {heard: 10000};
  const audio = audioOn(clock);
  audio.delivered = 20000;
  audio.noteReport({frame: 6000, sample: 0});
  near(audio.heardSample(), 4000);
  clock.heard = 9990;  // the estimate wobbles back a little: the clock never goes back
  near(audio.heardSample(), 4000);
  audio.noteReport({dryFrame: 12000, sample: 6000});
  clock.heard = 15000;
  near(audio.heardSample(), 6000);  // held where the sound stopped
  audio.noteReport({frame: 16000, sample: 6000});  // sound again from frame 16000 on
  for (const [heard, sample] of [[15999, 6000], [16000, 6000], [16001, 6001], [17000, 7000]]) {
    clock.heard = heard;
    near(audio.heardSample(), sample);
  }
  assert.strictEqual(audio.stats.dry, 1);
});

test('a restart drops the reports from before it and holds at its sample until the new anchor', () => {
  const clock = {heard: 10000};
  const audio = audioOn(clock);
  audio.delivered = 20000;
  audio.noteReport({frame: 0, sample: 0});
  near(audio.heardSample(), 10000);
  audio.restart(500000);
  audio.noteReport({frame: 10100, sample: 10100});  // sent before the output saw the restart
  clock.heard = 10200;
  near(audio.heardSample(), 500000);
  audio.delivered = 600000;
  audio.noteReport({frame: 10300, sample: 500000, generation: 1});
  clock.heard = 10400;
  near(audio.heardSample(), 500100);
});

// The output timestamps of real engines: which are used, which are not.
test('the output timestamp is used only while it agrees with the other clocks', () => {
  const cases = [
    // name, what the stamp says (page.now = 2000, currentTime 1.0 s), the clock expected
    ['consistent', {contextTime: 0.99, performanceTime: 1995}, 'output timestamp'],
    ['rounded to 1 ms, a hair ahead', {contextTime: 0.99, performanceTime: 2000.9}, 'output timestamp'],
    ['performanceTime on another clock', {contextTime: 0.99, performanceTime: 2000 + 990}, 'currentTime less latency'],
    ['stale', {contextTime: 0.2, performanceTime: 1200}, 'currentTime less latency'],
    ['contextTime ahead of currentTime', {contextTime: 1.2, performanceTime: 1999}, 'currentTime less latency'],
    ['not reported yet', {contextTime: 0, performanceTime: 0}, 'currentTime less latency'],
  ];
  for (const [name, stamp, expected] of cases) {
    const audio = audioOn({currentTime: 1.0, stamp: () => stamp});
    page.now = 2000;
    audio.delivered = 1e9;
    audio.noteReport({frame: 0, sample: 0});
    const sample = audio.heardSample();
    assert.strictEqual(audio.clockName, expected, name);
    if (expected !== 'output timestamp') near(sample, 44100);  // currentTime, no latency here
  }
});

test('an output timestamp that falls behind while currentTime runs is dropped, and the clock runs on', () => {
  const clock = {currentTime: 1.0, stamp: () => ({contextTime: 0.99, performanceTime: 995})};
  const audio = audioOn(clock);
  audio.delivered = 1e9;
  audio.noteReport({frame: 0, sample: 0});
  page.now = 1000;
  audio.heardSample();
  assert.strictEqual(audio.clockName, 'output timestamp');
  // The stamp's time stands still (performanceTime follows the page clock), currentTime runs.
  clock.stamp = () => ({contextTime: 0.995 - (page.now - 1000) / 1000, performanceTime: page.now});
  let last = 0;
  for (let t = 0; t <= 600; t += 50) {
    page.now = 1000 + t;
    clock.currentTime = 1.0 + t / 1000;
    last = audio.heardSample();
  }
  assert.strictEqual(audio.clockName, 'currentTime less latency');
  near(last, 1.6 * 44100);
  assert.strictEqual(audio.stats.clockSwitches, 1);
});

test('while the context does not run the heard sample holds, and goes on from there', () => {
  const clock = {heard: 44100};
  const audio = audioOn(clock);
  audio.delivered = 1e9;
  audio.noteReport({frame: 0, sample: 0});
  clock.stampedAt = 1000;
  near(audio.heardSample(), 44100);
  clock.state = 'suspended';  // the stamp goes stale; extrapolating it would run on
  page.now = 6000;
  near(audio.heardSample(), 44100);
  clock.state = 'running';  // just after the resume, before a fresh stamp
  page.now = 6010;
  clock.currentTime = 44100 / 44100 + 0.01;
  near(audio.heardSample(), 44100 + 441);
  assert.strictEqual(audio.clockName, 'currentTime less latency');
});

test('silently, the page clock gives 44,100 samples a second, holds while paused, restarts', async () => {
  const audio = new TarnAudio();
  audio.openSilent();
  page.now = 1000;
  audio.render = null;
  audio.silentSince = page.now;
  audio.anchor = {frame: 0, sample: 0};
  page.now = 1500;
  near(audio.heardSample(), 22050);
  await audio.pause();
  page.now = 9000;
  near(audio.heardSample(), 22050);
  await audio.resume();
  page.now = 9100;
  near(audio.heardSample(), 22050 + 4410);
  audio.restart(1000000);
  near(audio.heardSample(), 1000000);
  page.now = 9200;
  near(audio.heardSample(), 1000000 + 4410);
  assert.strictEqual(audio.clockName, 'page clock (silent)');
});
