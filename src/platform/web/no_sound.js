// When no sound output can start: the page says why (audio.status) and offers to play
// the demo silently, on the page's own clock. Resolves true for "watch without sound",
// false for "stop" (the demo then goes the way it goes without sound: its own message).
'use strict';

const NoSoundAdvice = {
  'no output': 'Plug in or turn on a sound device and load the page again, or watch without sound.',
  'refused': 'The browser lets a page play sound after a click on it; or watch without sound.',
  'rate': 'The music is made at 44,100 samples a second; this browser will not play that here.',
};

function offerSilentPlay(audio) {
  const panel = document.createElement('div');
  panel.id = 'no-sound';
  panel.className = 'panel';
  const reason = document.createElement('p');
  reason.textContent = `No sound: ${audio.status}.`;
  const advice = document.createElement('p');
  advice.className = 'hint';
  advice.textContent = NoSoundAdvice[audio.problem] || '';
  const buttons = document.createElement('p');
  const silent = document.createElement('button');
  silent.id = 'silent';
  silent.textContent = 'watch without sound';
  const stop = document.createElement('button');
  stop.id = 'no-sound-stop';
  stop.textContent = 'stop';
  buttons.append(silent, ' ', stop);
  panel.append(reason, advice, buttons);
  document.getElementById('stage').appendChild(panel);
  document.body.dataset.state = 'no sound';
  console.warn(`tarn: no sound: ${audio.status}`);
  silent.focus();
  return new Promise((resolve) => {
    const answer = (watch) => {
      panel.remove();
      document.body.dataset.state = 'playing';
      resolve(watch);
    };
    silent.onclick = () => answer(true);
    stop.onclick = () => answer(false);
  });
}
