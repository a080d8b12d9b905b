// The page's check and timing modes: the demo's frame passes for song times the page
// chooses, with no sound and no presentation, exactly as tarn-capture --times runs them.
// The page hashes (or times) each frame straight from this module's memory, where the
// words keep their top byte (a canvas cannot).
#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas_pixels.h"
#include "driver/demo.h"
#include "driver/frame_pass.h"

namespace {
std::unique_ptr<Demo> checkDemo;
std::string checkProblem;
std::vector<uint32_t> canvasPixels(ScreenWords);
}  // namespace

extern "C" {
// A fresh demo from the pictures in the working directory: 1, or 0 with the reason in
// tarn_check_problem.
EMSCRIPTEN_KEEPALIVE int tarn_check_begin() {
  checkDemo = makeDemo();
  checkProblem = prepareDemo(*checkDemo);
  if (checkProblem.empty()) return 1;
  checkDemo.reset();
  return 0;
}

EMSCRIPTEN_KEEPALIVE const char* tarn_check_problem() { return checkProblem.c_str(); }

// One pass of the frame loop at song time t (held as a 32-bit float, as the demo holds
// it); returns the frame: 320 x 200 little-endian words 0x00RRGGBB.
EMSCRIPTEN_KEEPALIVE const uint32_t* tarn_check_frame(double t) {
  if (!checkDemo) return nullptr;
  runFramePass(*checkDemo, static_cast<float>(t));
  return checkDemo->screenPixels();
}

// The last frame as the video window hands it to the canvas (RGBA bytes).
EMSCRIPTEN_KEEPALIVE const uint32_t* tarn_check_canvas_pixels() {
  if (!checkDemo) return nullptr;
  FrameBuffer frame;
  frame.depth = 32;
  frame.pixels32 = checkDemo->screenPixels();
  toCanvasPixels(frame, ScreenWidth, ScreenHeight, nullptr, canvasPixels.data());
  return canvasPixels.data();
}

EMSCRIPTEN_KEEPALIVE void tarn_check_end() { checkDemo.reset(); }
}
