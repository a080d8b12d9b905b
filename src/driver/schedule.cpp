/*
 * Maps song time to a scene and to the arguments its drawing takes. scheduleFor finds the scene
 * through sceneAt, then draws random numbers for title frames only, so a repeated call for one
 * title frame advances the shared sequence again.
 */
#include "driver/schedule.h"

#include <limits>

const Scene Scenes[SceneCount] = {
    {SceneStep::Title, "title", 8, SceneState::Whole},
    {SceneStep::WhiteFlash, "flash", 8.008, SceneState::None},
    {SceneStep::Tunnel, "tunnel", 14, SceneState::Kept},
    {SceneStep::Spheres, "spheres", 18, SceneState::Whole},
    {SceneStep::Finale, "finale", std::numeric_limits<double>::infinity(), SceneState::None},
};

int sceneIndex(float t) {
  const double time = t;
  int i = 0;
  while (i < SceneCount - 1 && !(time < Scenes[i].end)) ++i;
  return i;
}

double sceneBegins(int index) { return index <= 0 ? 0 : Scenes[index - 1].end; }

ScheduledStep scheduleFor(float t, Random15& random) {
  const double time = t;
  switch (sceneAt(t).step) {
    case SceneStep::Title:
      if (t < 2) {
        const double r = random.next();
        return {SceneStep::Title, t,
                static_cast<float>(time * (r / 32768 + 2 * time * time) * 0.5)};
      } else {
        const double r1 = random.next();
        const double r2 = random.next();
        // At t = 2 v is 3 to 3.5; by t = 7 the divisor is 26 and v about 0.12.
        const double v = (r1 / 65536 + 3) / ((time - 2) * 5 + 1);
        double b = r2 / 65536 + v + 1.5;
        // Fades the title out: the factor falls from 1 at 7.25 towards 0.25 as t nears 8.
        if (time >= 7.25) b *= 8.25 - time;
        return {SceneStep::Title, t, static_cast<float>(b)};
      }
    case SceneStep::WhiteFlash:
      return {SceneStep::WhiteFlash};
    case SceneStep::Tunnel:
      return {SceneStep::Tunnel, static_cast<float>(time - 8)};
    case SceneStep::Spheres:
      return {SceneStep::Spheres, static_cast<float>(time - 14)};
    case SceneStep::Finale:
      break;
  }
  // The argument climbs towards 10 just before 19, then drops back to 7.5 at 19.
  if (t < 19) return {SceneStep::Finale, static_cast<float>((time - 18) * 10)};
  return {SceneStep::Finale, static_cast<float>((time - 18.25) * 10)};
}
