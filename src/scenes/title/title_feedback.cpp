// The title's image rebuilt from itself, in place: each visible cell becomes the
// PackedColor average of the cell the warp (plus the wobble) points it to, three times
// itself, and a noise word drawn once per pixel column. A cell is stored at once, so later
// pixels of the pass that sample it read the new value.
#include "scenes/title/title_frame_steps.h"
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

// Each row's sample offsets are worked out first, in a loop of their own that does not
// touch the field (so the compiler may do it several columns at a time); the in-place
// loop then only looks them up.
void feedbackPortable(TitleScene& scene, Random15& random) {
  PackedColor* field = scene.field.data();
  const PackedColor* centre = field + FeedbackCentreCell;
  const int32_t* wobble = scene.wobble.data();
  int32_t columnWobble[ScreenWidth];  // vertical displacement of each column
  for (int column = 0; column < ScreenWidth; ++column) columnWobble[column] = wobble[column & 255];
  int32_t offset[ScreenWidth];
  // A local copy of the generator: the field's stores cannot touch it, so its state stays
  // in a register instead of going through memory on every draw.
  Random15 draws = random;
  for (int y = 0; y < ScreenHeight; ++y) {
    const int32_t h = wobble[y & 255];  // horizontal displacement of the whole row
    const WarpEntry* warp = scene.warp.data() + y * ScreenWidth;
    for (int column = 0; column < ScreenWidth; ++column) {
      const int32_t dy = (warp[column].v + columnWobble[column]) >> 6;  // toward minus infinity
      const int32_t dx = (warp[column].u + h) >> 6;
      offset[column] = dy * ScreenWidth + dx;
    }
    PackedColor* own = field + (FeedbackFirstVisibleRow + y) * ScreenWidth;
    for (int x = 0; x < ScreenWidth; x += 2) {  // one noise draw per pixel pair
      const PackedColor n = scene.noise[draws.next() & 255];
      own[x] = packedAverage(centre[offset[x]], own[x], n);
      own[x + 1] = packedAverage(centre[offset[x + 1]], own[x + 1], n);
    }
  }
  random = draws;
}

void feedbackPass(TitleScene& scene, Random15& random) { titleSteps().feedback(scene, random); }
