// Fetching the page's files so that nothing waits in silence: a server that does not
// answer, a body that stops coming, or one cut short of its Content-Length becomes a
// message naming the file and the bytes it has. The browser's own error text (often a
// bare "Failed to fetch" or "network error") goes to the console only.
'use strict';

// A failure to load: the message names the file and the reason (the page says what to do).
class LoadError extends Error {}

const LoadWatch = {
  LateSeconds: 8,  // no answer, or no new byte, for this long: the file is late

  bytes(count) {
    return `${count.toLocaleString('en')} byte${count === 1 ? '' : 's'}`;
  },

  // A promise that rejects with message() once `seconds` pass with no call of poke().
  watchdog(seconds, message) {
    let timer, fail;
    const late = new Promise((resolve, reject) => { fail = reject; });
    const poke = () => {
      clearTimeout(timer);
      timer = setTimeout(() => fail(new LoadError(message())), seconds * 1000);
    };
    poke();
    return {late, poke, stop: () => clearTimeout(timer)};
  },

  // fetch(url), given up with a message after LateSeconds with no answer.
  async fetch(url, label) {
    const watch = this.watchdog(this.LateSeconds,
        () => `${label} is late: the server has not answered in ${this.LateSeconds} s`);
    try {
      return await Promise.race([fetch(url), watch.late]);
    } catch (error) {
      if (error instanceof LoadError) throw error;
      console.warn(`tarn: fetch ${url}: ${error && error.message}`);
      throw new LoadError(`cannot load ${label}: the server cannot be reached`);
    } finally {
      watch.stop();
    }
  },

  // The whole body of response, counted into onBytes(n) as it arrives.
  async read(response, label, onBytes = () => {}) {
    const expected = Number(response.headers.get('Content-Length')) || 0;
    const of = expected > 0 ? ` of ${this.bytes(expected)}` : '';
    let length = 0;
    if (!response.body || !response.body.getReader) {
      const bytes = new Uint8Array(await response.arrayBuffer());
      onBytes(bytes.length);
      return bytes;
    }
    const reader = response.body.getReader();
    const watch = this.watchdog(this.LateSeconds, () =>
        `${label} is late: ${this.bytes(length)}${of} came, then nothing for ${this.LateSeconds} s`);
    const parts = [];
    try {
      for (;;) {
        const {done, value} = await Promise.race([reader.read(), watch.late]);
        if (done) break;
        parts.push(value);
        length += value.length;
        onBytes(value.length);
        watch.poke();
      }
    } catch (error) {
      reader.cancel().catch(() => {});
      if (error instanceof LoadError) throw error;
      console.warn(`tarn: reading ${label}: ${error && error.message}`);
      // Some engines hand over none of a body whose connection broke early.
      throw new LoadError(length > 0 ?
          `${label} was cut short: ${this.bytes(length)}${of} came before the connection broke` :
          `${label} was cut short: the connection broke before its ${expected > 0 ? this.bytes(expected) : 'bytes'} came`);
    } finally {
      watch.stop();
    }
    // Bodies sent compressed carry the compressed length: only a shortfall of a plain body counts.
    if (expected > 0 && length < expected && !response.headers.get('Content-Encoding')) {
      throw new LoadError(`${label} was cut short: ${this.bytes(length)}${of} came`);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  },
};
