// The page's check and timing modes: the demo's frame passes for song times the page
// chooses, with no sound and no presentation, exactly as tarn-capture --times runs them.
// The page hashes (or times) each frame straight from this module's memory, where the
// words keep their top byte (a canvas cannot).
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "canvas_pixels.h"
#include "driver/demo.h"
#include "driver/frame_pass.h"
#include "driver/scene_replay.h"
#include "song_map.h"
#include "song_time_lines.h"

namespace {
std::unique_ptr<Demo> checkDemo;
std::string checkProblem;
std::vector<uint32_t> canvasPixels(ScreenWords);
std::vector<float> checkTimes;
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

// Reads a times file the page put at path in the in-memory file system, by the grammar
// of tarn-capture --times (song_time_lines.h), its messages naming it as name: the
// number of times (tarn_check_time(i) gives each), or -1 with the message in
// tarn_check_problem.
EMSCRIPTEN_KEEPALIVE int tarn_check_read_times(const char* path, const char* name) {
  checkTimes.clear();
  SongTimeLines lines(name, [](float t) {
    checkTimes.push_back(t);
    return std::string();
  });
  FILE* in = std::fopen(path, "rb");
  checkProblem = in ? "" : std::string("cannot read the song times \"") + name + "\"";
  char buffer[4096];
  while (in && checkProblem.empty()) {
    const size_t got = std::fread(buffer, 1, sizeof buffer, in);
    if (got == 0) break;
    checkProblem = lines.feed(buffer, got);
  }
  if (in) std::fclose(in);
  if (checkProblem.empty()) checkProblem = lines.finish();
  if (checkProblem.empty()) return static_cast<int>(checkTimes.size());
  checkTimes.clear();
  return -1;
}

EMSCRIPTEN_KEEPALIVE double tarn_check_time(int index) {
  return index >= 0 && size_t(index) < checkTimes.size() ? checkTimes[size_t(index)] : 0;
}

// A seek to song time t, as a link makes it: the demo is replaced by a fresh one that has
// drawn, unseen, the frames a run at 60 frames a second draws in t's scene before t (none
// when the scene carries no state). Returns how many, or -1 with the reason in
// tarn_check_problem (the module "pakuri2.s3m" times the frames).
EMSCRIPTEN_KEEPALIVE int tarn_check_seek(double t) {
  if (!checkDemo) return -1;
  SongMap& map = pageSongMap();
  map.buildAll();
  if (!map.problem().empty()) {
    checkProblem = map.problem();
    return -1;
  }
  const std::vector<float> replay = map.replayBeforeTime(static_cast<float>(t));
  std::unique_ptr<Demo> moved = replayedDemo(*checkDemo, replay);
  if (!moved) {
    checkProblem = "cannot allocate the sphere scene's sample grid";
    return -1;
  }
  checkDemo = std::move(moved);
  return static_cast<int>(replay.size());
}
}
