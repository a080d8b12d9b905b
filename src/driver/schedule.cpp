/*
 * Maps song time to a scene step and its argument, rebased to the scene's start.
 */
#include "driver/schedule.h"

ScheduledStep scheduleFor(float t, Random15& random) {
  const double time = t;
  if (t < 2) {
    const double r = random.next();
    return {SceneStep::Title, t, static_cast<float>(time * (r / 32768 + 2 * time * time) * 0.5)};
  }
  if (t < 8) {
    // Separate statements fix the draw order: the first number shapes v, the second only offsets
    // b.
    const double r1 = random.next();
    const double r2 = random.next();
    const double v = (r1 / 65536 + 3) / ((time - 2) * 5 + 1);
    double b = r2 / 65536 + v + 1.5;
    // The factor is 1 at 7.25 and nears 0.25 at 8, so the fade starts without a jump.
    if (time >= 7.25) b *= 8.25 - time;
    return {SceneStep::Title, t, static_cast<float>(b)};
  }
  if (time < 8.008) return {SceneStep::WhiteFlash};
  if (t < 14) return {SceneStep::Tunnel, static_cast<float>(time - 8)};
  if (t < 18) return {SceneStep::Spheres, static_cast<float>(time - 14)};
  if (t < 19) return {SceneStep::Finale, static_cast<float>((time - 18) * 10)};
  // From 19 the argument restarts at 7.5 instead of continuing from 10.
  return {SceneStep::Finale, static_cast<float>((time - 18.25) * 10)};
}
