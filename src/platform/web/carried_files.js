// The files the one-file page (tarn.html, see make_single_file.py) carries inside itself:
// scripts as elements marked data-file (run, or kept as text for the worklet), the
// program gzip-compressed in base64. Opened from disk, the page can fetch nothing, so it
// takes them from here; the site's page carries none and fetches its files.
'use strict';

const CarriedFiles = {
  element(name) {
    return document.querySelector(`script[data-file="${name}"]`);
  },

  // True in the one-file page.
  get present() {
    return this.element('tarn.js') !== null;
  },

  // An address a worklet can load the script from: its own name on a server, the
  // carried text as a data: address in the one-file page (opened from disk, the page's
  // origin is opaque, and a worklet refuses its blob: addresses).
  scriptUrl(name) {
    const element = this.element(name);
    if (!element) return name;
    const utf8 = new TextEncoder().encode(element.textContent);
    let text = '';
    for (const byte of utf8) text += String.fromCharCode(byte);
    return `data:text/javascript;base64,${btoa(text)}`;
  },

  // The carried program's bytes, unpacked.
  async program(name) {
    const element = this.element(name);
    if (!element) throw new Error(`the page does not carry the demo's program "${name}"`);
    if (typeof DecompressionStream !== 'function') {
      throw new Error('this browser cannot unpack the demo inside tarn.html (it has no DecompressionStream); ' +
          'a current Chromium, Firefox or Safari can, or host the site/ folder on a web server');
    }
    const text = atob(element.textContent.trim());
    const packed = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  },
};
