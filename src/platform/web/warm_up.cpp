// Warming up while the start screen shows: a browser first runs WebAssembly through its
// quick baseline compiler and optimises a function only once it has run for a while, so
// the demo's one-off start-up (the tables, loading the module) and the first frames of
// each scene would run in the slow code just after the click. The page calls
// tarn_web_warm_up(step) for step = 0, 1, ... (giving the browser a turn in between)
// until it returns 0; each step runs part of the demo on throwaway objects, which leave
// no trace in the demo the click starts.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "driver/demo.h"
#include "driver/frame_pass.h"
#include "driver/schedule.h"
#include "platform/openmpt/module_stream.h"

namespace {
std::unique_ptr<Demo> warmDemo;

// A few passes at two times in each scene the driver lists, a quarter and three quarters
// of the way through it (the last scene up to the song's end): each scene early and late.
constexpr int TimesPerScene = 2;
constexpr int PassesPerTime = 4;

float warmUpTime(int index) {
  const int scene = index / TimesPerScene;
  const double begins = sceneBegins(scene);
  const double ends = std::min(Scenes[scene].end, double(LastSongTime));
  return static_cast<float>(begins + (ends - begins) * (index % TimesPerScene * 2 + 1) /
                                         (2 * TimesPerScene));
}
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
      if (!warmDemo || index >= SceneCount * TimesPerScene) {
        warmDemo.reset();
        return 0;
      }
      for (int i = 0; i < PassesPerTime; ++i) runFramePass(*warmDemo, warmUpTime(index));
      return 1;
    }
  }
}
