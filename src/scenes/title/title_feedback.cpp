// The title's image rebuilt from itself, in place: each visible cell becomes the
// PackedColor average of the cell the warp (plus the wobble) points it to, three times
// itself, and a noise word drawn once per pixel column. A cell is stored at once, so later
// pixels of the pass that sample it read the new value.
#include "scenes/title/title_steps.h"

namespace {
// The farthest a sample can reach, with the warp limits and the wobble's -240..271.
constexpr int LowestRowOffset = (-WarpLimitV - 240) >> 6;
constexpr int HighestRowOffset = (WarpLimitV + 271) >> 6;
constexpr int LowestColumnOffset = (-WarpLimitU - 240) >> 6;
constexpr int HighestColumnOffset = (WarpLimitU + 271) >> 6;
static_assert(FeedbackCentreCell + LowestRowOffset * ScreenWidth + LowestColumnOffset >= 0,
              "samples stay above the field's start");
static_assert(FeedbackCentreCell + HighestRowOffset * ScreenWidth + HighestColumnOffset <
                  FeedbackCells,
              "samples stay before the field's end");
}  // namespace

void feedbackPass(TitleScene& scene, Random15& random) {
  PackedColor* field = scene.field.data();
  const PackedColor* centre = field + FeedbackCentreCell;
  const int32_t* wobble = scene.wobble.data();
  for (int y = 0; y < ScreenHeight; ++y) {
    const int32_t h = wobble[y & 255];  // horizontal displacement of the whole row
    const WarpEntry* warp = scene.warp.data() + y * ScreenWidth;
    PackedColor* own = field + (FeedbackFirstVisibleRow + y) * ScreenWidth;
    for (int x = 0; x < ScreenWidth; x += 2) {  // one noise draw per pixel pair
      const PackedColor n = scene.noise[random.next() & 255];
      for (int column = x; column < x + 2; ++column) {
        const int32_t w = wobble[column & 255];        // vertical displacement of the column
        const int32_t dy = (warp[column].v + w) >> 6;  // toward minus infinity
        const int32_t dx = (warp[column].u + h) >> 6;
        own[column] = packedAverage(centre[dy * ScreenWidth + dx], own[column], n);
      }
    }
  }
}
