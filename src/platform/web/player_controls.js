// The player's controls while the demo plays in the page: links to a moment (#t=95.5,
// #t=2m23s), Space to pause and go on, the arrow keys 5 s back and on, Home to start
// again, a thin timeline with the scenes marked (shown when the pointer moves, or on a
// tap on a touch screen) to click or drag, and "copy link". While paused, the address's
// fragment holds the moment.
//
// A moment is a frame of a run at 60 frames a second (k / 60 s into the demo): the
// program replays the state the moment's scene carries from where the scene starts and
// restarts the sound at the frame's sample (web_music_player.cpp, song_map.h).
'use strict';

const SeekStepSeconds = 5;
const ControlsShowMs = 2500;

// The moment a link's fragment names, in seconds: "#t=95.5" or "#t=2m23s" (also "2m",
// "23s", "1m2.5s"); null when it names none, NaN when it is not a time.
function momentOfFragment(hash) {
  const match = /^#?(?:.*&)?t=([^&]*)/.exec(hash || '');
  if (!match) return null;
  const text = decodeURIComponent(match[1]).trim();
  if (/^\d+(\.\d+)?$/.test(text)) return parseFloat(text);
  const parts = /^(?:(\d+)m)?(?:(\d+(?:\.\d+)?)s)?$/.exec(text);
  if (!parts || (parts[1] === undefined && parts[2] === undefined)) return NaN;
  return 60 * parseInt(parts[1] || '0', 10) + parseFloat(parts[2] || '0');
}

// "2:23" (or "2:23.45" with the fraction) for seconds.
function clockText(seconds, fraction = false) {
  const whole = fraction ? seconds : Math.floor(seconds);
  const minutes = Math.floor(whole / 60);
  const rest = whole - 60 * minutes;
  const text = fraction ? rest.toFixed(2).padStart(5, '0') : String(rest).padStart(2, '0');
  return `${minutes}:${text}`;
}

// The fragment of a frame: its time in seconds, as short as names it exactly.
function fragmentOfFrame(frame) {
  return `#t=${+(frame / 60).toFixed(3)}`;
}

class PlayerControls {
  constructor(page) {
    this.page = page;
    this.shownUntil = 0;
    this.dragging = false;
    const timeline = element('timeline');
    timeline.addEventListener('pointerdown', (event) => {
      this.dragging = true;
      timeline.setPointerCapture(event.pointerId);
      this.seekToPointer(event);
    });
    timeline.addEventListener('pointermove', (event) => {
      if (this.dragging) this.showMoment(this.pointerFrame(event));
    });
    timeline.addEventListener('pointerup', (event) => {
      if (!this.dragging) return;
      this.dragging = false;
      this.seekToPointer(event);
    });
    element('stage').addEventListener('pointermove', (event) => {
      if (event.pointerType === 'mouse') this.show();
    });
    element('stage').addEventListener('click', (event) => {
      // A tap on the picture shows the controls (or hides them again).
      if (!this.page.playing || event.target.closest('#controls, #close, button')) return;
      if (this.visible() && document.body.classList.contains('touch')) this.hide();
      else this.show();
    });
    element('pause').onclick = () => this.togglePause();
    element('copy-link').onclick = () => this.copyLink();
    element('close').onclick = () => this.page.endDemo();
    window.addEventListener('hashchange', () => {
      const seconds = momentOfFragment(location.hash);
      if (this.page.playing && seconds !== null && !Number.isNaN(seconds)) this.seekToSeconds(seconds);
    });
    setInterval(() => this.tick(), 100);
  }

  // The demo's frames and where each scene starts (from the program's song map).
  get map() {
    if (!this.sceneFrames && this.page.module) {
      const module = this.page.module;
      this.frames = module._tarn_web_song_frames();
      this.sceneNames = Array.from({length: module._tarn_scene_count()},
          (_, i) => module.UTF8ToString(module._tarn_scene_name(i)));
      this.sceneFrames = this.sceneNames.map((name, i) => module._tarn_web_scene_first_frame(i));
      this.drawMarks();
    }
    return {frames: this.frames || 0, scenes: this.sceneFrames || []};
  }

  drawMarks() {
    const marks = element('timeline-scenes');
    marks.textContent = '';
    this.sceneFrames.forEach((first, i) => {
      if (first >= this.frames) return;
      const mark = document.createElement('div');
      mark.className = 'scene-mark';
      mark.style.left = `${(100 * first) / this.frames}%`;
      mark.dataset.scene = this.sceneNames[i];
      mark.dataset.second = (first / 60).toFixed(3);
      // The flash lasts a few frames: marked, but its name would sit on the tunnel's.
      mark.textContent = this.sceneNames[i] === 'flash' ? '' : this.sceneNames[i];
      marks.appendChild(mark);
    });
  }

  // The frame the page shows now: that of the sample being heard.
  currentFrame() {
    const heard = this.page.stats.lastHeard || 0;
    return Math.round(heard / 735);
  }

  frameOfSeconds(seconds) {
    const frames = this.map.frames;
    return Math.max(0, Math.min(frames - 1, Math.round(seconds * 60)));
  }

  pointerFrame(event) {
    const box = element('timeline').getBoundingClientRect();
    const share = Math.max(0, Math.min(1, (event.clientX - box.left) / box.width));
    return Math.min(this.map.frames - 1, Math.round(share * this.map.frames));
  }

  seekToPointer(event) {
    this.seekToFrame(this.pointerFrame(event));
  }

  seekToSeconds(seconds) {
    this.seekToFrame(this.frameOfSeconds(seconds));
  }

  // Where a step goes from: the moment shown, or the one a seek not yet made goes to (so
  // that two quick presses go 10 s).
  stepBase() {
    return this.page.seekPending && this.target !== undefined ? this.target : this.currentFrame();
  }

  seekToFrame(frame) {
    if (!this.page.playing || this.map.frames === 0) return;
    frame = Math.max(0, Math.min(this.map.frames - 1, frame));
    this.target = frame;
    this.page.seek(frame);
    this.showMoment(frame);
    this.show();
    if (this.page.audio.paused) this.holdFragment(frame);
  }

  key(event) {
    switch (event.key) {
      case ' ':
        this.togglePause();
        return true;
      case 'ArrowLeft':
        this.seekToFrame(this.stepBase() - SeekStepSeconds * 60);
        return true;
      case 'ArrowRight':
        this.seekToFrame(this.stepBase() + SeekStepSeconds * 60);
        return true;
      case 'Home':
        this.seekToFrame(0);
        return true;
      default:
        return false;
    }
  }

  async togglePause() {
    if (!this.page.playing) return;
    if (this.page.audio.paused) {
      history.replaceState(null, '', location.pathname + location.search);
      await this.page.resume();
    } else {
      await this.page.pause();
      this.holdFragment(this.currentFrame());
      this.show();
    }
    element('pause').textContent = this.page.audio.paused ? 'play' : 'pause';
  }

  holdFragment(frame) {
    history.replaceState(null, '', location.pathname + location.search + fragmentOfFrame(frame));
  }

  linkText() {
    return location.href.split('#')[0] + fragmentOfFrame(this.currentFrame());
  }

  async copyLink() {
    const text = this.linkText();
    let copied = false;
    try {
      await navigator.clipboard.writeText(text);
      copied = true;
    } catch (error) {
      // Where the clipboard API is refused (an address the browser does not trust),
      // the older way still copies a selection.
      const field = document.createElement('textarea');
      field.value = text;
      document.body.appendChild(field);
      field.select();
      copied = document.execCommand && document.execCommand('copy');
      field.remove();
    }
    window.tarn.copiedLink = text;
    element('copied').textContent = copied ? 'copied' : text;
    element('copied').hidden = false;
    setTimeout(() => { element('copied').hidden = true; }, 2000);
  }

  show() {
    if (!this.page.playing) return;
    this.map;  // the marks, once
    this.shownUntil = performance.now() + ControlsShowMs;
    element('controls').hidden = false;
    element('close').hidden = false;
    element('stage').classList.remove('no-cursor');
    this.tick();
  }

  hide() {
    this.shownUntil = 0;
    this.tick();
  }

  visible() {
    return !element('controls').hidden;
  }

  showMoment(frame) {
    const frames = this.map.frames;
    if (frames === 0) return;
    element('timeline-played').style.width = `${(100 * frame) / frames}%`;
    element('moment').textContent = `${clockText(frame / 60, true)} / ${clockText(Math.round(frames / 60))}`;
  }

  // Keeps the timeline with the moment, and hides the controls after a while (not while
  // paused or dragging).
  tick() {
    const running = this.page.playing;
    const keep = running && (this.dragging || this.page.audio.paused || performance.now() < this.shownUntil);
    element('controls').hidden = !keep;
    element('close').hidden = !running || !(keep || document.body.classList.contains('touch'));
    if (keep && !this.dragging) this.showMoment(this.currentFrame());
    if (!keep && running && this.page.fullScreen) element('stage').classList.add('no-cursor');
  }

  // The end screen's buttons: each scene's start.
  sceneButtons(play) {
    const box = element('end-scenes');
    box.textContent = '';
    this.map.scenes.forEach((first, i) => {
      if (this.sceneNames[i] === 'flash' || first >= this.map.frames) return;
      const button = document.createElement('button');
      button.className = 'small';
      button.dataset.scene = this.sceneNames[i];
      button.textContent = `${this.sceneNames[i]} ${clockText(first / 60)}`;
      button.onclick = () => play(first);
      box.appendChild(button);
    });
  }
}
