#include "driver/scene_replay.h"

#include "driver/frame_pass.h"
#include "driver/schedule.h"
#include "scenes/tunnel/tunnel_kept.h"

std::unique_ptr<Demo> replayedDemo(const Demo& demo, const std::vector<float>& times) {
  std::unique_ptr<Demo> fresh = makeDemo();
  fresh->pictures = demo.pictures;
  if (!precalculate(*fresh)) return nullptr;
  for (const float t : times) {
    if (sceneAt(t).state == SceneState::Kept) {
      // The tunnel carries only its kept textures: the steps that decide them suffice.
      Random15 unused;  // the tunnel's rows draw nothing
      followTunnelFrame(fresh->tunnel, fresh->pictures, scheduleFor(t, unused).first);
    } else {
      runFramePass(*fresh, t);
    }
  }
  return fresh;
}
