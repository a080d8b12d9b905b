// The page's side of the web port (web_port.h), as an emscripten JS library: each call
// hands over to Module.tarnPage, the object page.js gives the module when it creates it.
// The waiting calls return a promise there; Asyncify suspends the demo until it settles.
mergeInto(LibraryManager.library, {
  tarn_page_ask_yes_no: function(text) {
    return Asyncify.handleAsync(() => Module.tarnPage.askYesNo(UTF8ToString(text)));
  },
  tarn_page_show_message: function(caption, text) {
    Module.tarnPage.showMessage(UTF8ToString(caption), UTF8ToString(text));
  },
  tarn_page_hide_cursor: function() {
    Module.tarnPage.hideCursor();
  },
  tarn_page_quit_requested: function() {
    return Module.tarnPage.quitRequested() ? 1 : 0;
  },
  tarn_page_open_canvas: function(width, height, fullScreen) {
    return Module.tarnPage.openCanvas(width, height, fullScreen !== 0) ? 0 : 1;
  },
  tarn_page_present: function(rgba, width, height) {
    return Asyncify.handleAsync(() => Module.tarnPage.present(rgba, width, height));
  },
  tarn_page_open_audio: function(frequency) {
    return Asyncify.handleAsync(async () => (await Module.tarnPage.openAudio(frequency)) ? 1 : 0);
  },
  tarn_page_audio_status: function(out, size) {
    stringToUTF8(Module.tarnPage.audioStatus(), out, size);
  },
  tarn_page_audio_play: function() {
    Module.tarnPage.audioPlay();
  },
  tarn_page_audio_stop: function() {
    Module.tarnPage.audioStop();
  },
  tarn_page_audio_restart: function(sample) {
    Module.tarnPage.audioRestart(sample);
  },
  tarn_page_heard_sample: function() {
    return Module.tarnPage.heardSample();
  },
  tarn_page_position: function(word) {
    Module.tarnPage.notePosition(word >>> 0);
  },
});
