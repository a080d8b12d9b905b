// The title's screen image: each field channel (plus, when a picture is shown, its
// faded palette byte, wrapping at 1,024) through the brightness table. The picture
// only lightens the screen; it never enters the field.
#include <cmath>

#include "scenes/title/title_frame_steps.h"
#include "scenes/title/title_steps.h"

void composePortable(const TitleScene& scene, const TitlePicture& picture, uint32_t* screen) {
  const PackedColor* field = scene.field.data() + FeedbackFirstVisibleRow * ScreenWidth;
  const uint8_t* level = scene.brightness.level.data();
  if (picture.kind == TitlePictureKind::None) {
    for (int k = 0; k < ScreenWords; ++k) {
      const PackedColor c = field[k];
      screen[k] = uint32_t(level[(c >> 20) & 1023]) << 16 | uint32_t(level[(c >> 10) & 1023]) << 8 |
                  level[c & 1023];
    }
    return;
  }
  const uint8_t* index = picture.picture->data();
  const FadedPalette& faded = scene.faded;
  for (int k = 0; k < ScreenWords; ++k) {
    const PackedColor c = field[k];
    const uint8_t p = index[k];
    screen[k] = uint32_t(level[(faded.red[p] + (c >> 20)) & 1023]) << 16 |
                uint32_t(level[(faded.green[p] + ((c >> 10) & 1023)) & 1023]) << 8 |
                level[(faded.blue[p] + (c & 1023)) & 1023];
  }
}

void composeTitle(const TitleScene& scene, const TitlePicture& picture, uint32_t* screen) {
  titleSteps().compose(scene, picture, screen);
}
