// One title frame: the steps in the order that fixes the random15 draws.
#include "scenes/title/title_scene.h"

#include "scenes/title/title_frame_steps.h"

void drawTitle(TitleScene& scene, const Pictures& pictures, Random15& random, uint32_t* screen,
               float t, float b) {
  refreshNoise(scene.noise, random);
  const TitlePicture picture = titlePictureAt(pictures, t);
  buildBrightnessTable(scene.brightness, b);
  buildWobbleTable(scene.wobble, random, t);
  if (picture.kind != TitlePictureKind::None) buildFadedPalette(scene.faded, picture);
  feedbackPass(scene, random);
  composeTitle(scene, picture, screen);
}
