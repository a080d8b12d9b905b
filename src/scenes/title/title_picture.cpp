// Which picture lies over the title at song time t, and how strongly: a logo at the
// start, a second logo, then four credits, each fading out over its interval.
#include "scenes/title/title_frame_steps.h"

namespace {
struct PictureInterval {
  double start, end;  // start included, end excluded
  double scale, cap;  // fade = (end - t) * scale, at most cap
  Picture Pictures::*picture;
  Palette Pictures::*palette;  // logos only
};

constexpr PictureInterval Intervals[] = {
    {0, 1, 4, 1, &Pictures::zebLumo, &Pictures::zebLumoPalette},
    {2, 2.75, 2, 0.25, &Pictures::qolLumo, &Pictures::qolLumoPalette},
    {3, 3.75, 0.4, 0.25, &Pictures::code, nullptr},
    {4, 4.75, 0.4, 0.25, &Pictures::music, nullptr},
    {5, 5.75, 0.4, 0.25, &Pictures::graphics, nullptr},
    {6, 6.75, 0.4, 0.25, &Pictures::design, nullptr},
};
}  // namespace

TitlePicture titlePictureAt(const Pictures& pictures, float t) {
  const double time = t;
  for (const PictureInterval& interval : Intervals) {
    if (!(time >= interval.start && time < interval.end)) continue;
    const double fade = (interval.end - time) * interval.scale;
    TitlePicture shown;
    shown.kind = interval.palette ? TitlePictureKind::Logo : TitlePictureKind::Credit;
    shown.picture = &(pictures.*interval.picture);
    shown.palette = interval.palette ? &(pictures.*interval.palette) : nullptr;
    shown.fade = static_cast<float>(fade < interval.cap ? fade : interval.cap);
    return shown;
  }
  return {};
}
