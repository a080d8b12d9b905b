#include "driver/scene_replay.h"

#include "driver/frame_pass.h"

std::unique_ptr<Demo> replayedDemo(const Demo& demo, const std::vector<float>& times) {
  std::unique_ptr<Demo> fresh = makeDemo();
  fresh->pictures = demo.pictures;
  if (!precalculate(*fresh)) return nullptr;
  for (const float t : times) runFramePass(*fresh, t);
  return fresh;
}
