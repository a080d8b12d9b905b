// The demo's whole life: start-up in its fixed order, the frame loop, tear-down. Every
// platform call goes through the port contract (platform/port.h), so each port runs
// exactly this sequence.
#include "driver/entry.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "driver/demo.h"
#include "driver/frame_pass.h"
#include "driver/scene_replay.h"
#include "platform/port.h"
#include "platform/services.h"

namespace {
constexpr const char* LogFileName = "tarn.log";
constexpr const char* ModuleFileName = "pakuri2.s3m";
constexpr int AudioFrequency = 44100;

FrameBuffer frameBuffer;  // filled by the video set-up, then given the demo's frame memory

// Closes the log (its closing line), then frees the timer and the video window.
void tearDown() {
  delete theLog;
  theLog = nullptr;
  delete theTimer;
  theTimer = nullptr;
  delete theVideoWindow;
  theVideoWindow = nullptr;
}

// Stops start-up with a box and a log line naming what went wrong.
int stopStartUp(const std::string& problem) {
  logLine((problem + "\n").c_str());
  showMessageBox(problem.c_str(), "Error");
  tearDown();
  return 1;
}

// The last resort: something threw where nothing should. The log gets the reason and
// its closing line, the user a box, and the program exits 1 rather than aborting.
int stopUnexpectedly(const std::string& what) {
  const std::string problem = "unexpected failure: " + what;
  logLine((problem + "\n").c_str());
  tearDown();
  showMessageBox(problem.c_str(), "Error");
  return 1;
}

// Once the window is open it answers Escape and its closing during the slower start-up
// steps too, not only from the first frame on.
bool quitDuringStartUp() {
  if (!drainMessages()) return false;
  tearDown();
  return true;
}

int runDemoSteps(void* instanceHandle) {
  const int fullScreen = askYesNo("kaikenlaista?", "question") == 1 ? 1 : 0;
  theTimer = new (std::nothrow) PrecisionTimer();
  theLog = new (std::nothrow) DemoLog(LogFileName);
  theVideoWindow = createVideoWindow();
  theVideoWindow->setInstance(instanceHandle);

  // Nothing could be shown without a working video set-up: it has said why; stop.
  if (theVideoWindow->init(frameBuffer, ScreenWidth, ScreenHeight, 32, fullScreen) != 0) {
    logLine("video set-up failed, the demo stops\n");
    tearDown();
    return 1;
  }
  if (fullScreen) hideCursor();

  std::unique_ptr<Demo> demo;
  try {
    demo = makeDemo();
  } catch (const std::bad_alloc&) {
    return stopStartUp("not enough memory for the demo's buffers");
  }
  if (quitDuringStartUp()) return 0;
  const std::string pictureProblem = loadPictures(demo->pictures);
  if (!pictureProblem.empty()) return stopStartUp(pictureProblem);
  frameBuffer.pixels32 = demo->frameMemory.data();  // in place of init's pixel memory

  std::unique_ptr<MusicPlayer> music(createMusicPlayer());
  if (!music->init(AudioFrequency)) {
    showMessageBox("Can't init bass", "Error");
    std::exit(0);  // the log is flushed and closed, without its closing line
  }
  if (quitDuringStartUp()) return 0;
  const uint32_t handle = music->load(ModuleFileName);  // a failed load shows in the position
  music->start();
  music->setPositionScaler(handle, 256);
  if (quitDuringStartUp()) return 0;

  if (!precalculate(*demo)) {
    logLine("unable to allocate the sphere scene's sample grid\n");
    std::exit(1);
  }
  if (quitDuringStartUp()) return 0;
  music->play(handle);

  std::vector<float> replay;
  for (;;) {
    if (music->takeReplay(replay)) {
      std::unique_ptr<Demo> moved = replayedDemo(*demo, replay);
      if (moved) {
        demo = std::move(moved);
        frameBuffer.pixels32 = demo->frameMemory.data();
      }
    }
    const float t = frameTime(music->position(handle));
    runFramePass(*demo, t);
    theVideoWindow->present(frameBuffer);
    if (drainMessages()) break;
    if (isLastPass(t)) break;
  }

  tearDown();
  return 0;
}
}  // namespace

int runDemo(void* instanceHandle) {
  try {
    return runDemoSteps(instanceHandle);
  } catch (const std::exception& e) {
    return stopUnexpectedly(e.what());
  } catch (...) {
    return stopUnexpectedly("an unknown exception");
  }
}
