#pragma once
// The calls the web port's C++ makes into the page (tarn_port.js, an emscripten JS
// library; the page's own scripts do the work). The ones marked "waits" suspend the
// demo's one thread until the browser answers (Asyncify unwinds to the event loop and
// rewinds when the promise settles), so the shared entry sequence runs unchanged.
#include <cstdint>

extern "C" {
// Shows the start screen with text and Yes / No; waits for the answer (1 Yes, 0 No).
int tarn_page_ask_yes_no(const char* text);
// A message box on the page (an error, or the start-up's notes).
void tarn_page_show_message(const char* caption, const char* text);
void tarn_page_hide_cursor();
// True once Escape was pressed or full screen was left while the demo ran.
int tarn_page_quit_requested();

// Sizes the canvas for a width x height frame; 0 when it is ready, else 1 (and the page
// says why).
int tarn_page_open_canvas(int width, int height, int fullScreen);
// Puts width x height RGBA bytes on the canvas, then waits for the next animation frame.
void tarn_page_present(const uint8_t* rgba, int width, int height);

// Waits until the sound output is running: 1, or 0 when it cannot run.
int tarn_page_open_audio(int frequency);
// What the sound output is (after success), or why it cannot run (after failure), as
// text of at most size - 1 bytes in out.
void tarn_page_audio_status(char* out, int size);
// Starts feeding the output with samples from tarn_web_render_audio.
void tarn_page_audio_play();
void tarn_page_audio_stop();
// Drops what the output holds: the stream goes on from sample (after a seek).
void tarn_page_audio_restart(double sample);
// The index of the stream sample being heard now.
double tarn_page_heard_sample();
// The position word the frame loop got for it (the page shows it in its statistics).
void tarn_page_position(uint32_t word);
}
