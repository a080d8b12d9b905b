// Warming up while the start screen shows: a browser first runs WebAssembly through its
// quick baseline compiler and optimises a function only once it has run for a while, so
// the demo's one-off start-up (the tables, loading the module) and the first frames of
// each scene would run in the slow code just after the click. The page calls
// tarn_web_warm_up(step) for step = 0, 1, ... (giving the browser a turn in between)
// until it returns 0; each step runs part of the demo on throwaway objects, which leave
// no trace in the demo the click starts.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "driver/demo.h"
#include "driver/frame_pass.h"
#include "platform/openmpt/module_stream.h"

namespace {
std::unique_ptr<Demo> warmDemo;

// A few passes of each scene: the title, the tunnel early and late, the spheres, the
// finale's two halves.
constexpr float SceneTimes[] = {1.0f, 3.0f, 9.0f, 12.5f, 15.0f, 16.0f, 18.5f, 19.5f};
constexpr int PassesPerTime = 4;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int tarn_web_warm_up(int step) {
  switch (step) {
    case 0:
    case 1:  // the start-up twice: once to run it, once in the code that run optimised
      warmDemo = makeDemo();
      if (!prepareDemo(*warmDemo).empty()) warmDemo.reset();
      return 1;
    case 2: {
      ModuleStream stream;
      if (stream.load("pakuri2.s3m").empty()) {
        std::vector<int16_t> pcm(2 * 4096);
        for (int i = 0; i < 8; ++i) stream.render(pcm.data(), 4096);
      }
      return 1;
    }
    default: {
      const int index = step - 3;
      if (!warmDemo || index >= int(sizeof SceneTimes / sizeof SceneTimes[0])) {
        warmDemo.reset();
        return 0;
      }
      for (int i = 0; i < PassesPerTime; ++i) runFramePass(*warmDemo, SceneTimes[index]);
      return 1;
    }
  }
}
