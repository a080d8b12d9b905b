// The four credit pictures: a role in large heavy letters, the handle of who did it, and
// the crew's name, all as grey levels over black.
//
// The title shows a credit by adding index x fade to the swirling image under it, and
// the fade falls from 0.25 to nothing over most of the credit's interval, so what reads
// longest is what adds most: solid letters at full level (255) with broad strokes,
// black all around them (no glow, which would lift the letters' own background), set in
// the upper part of the screen, where the swirl is darkest while the credits show.
#include "distance_field.h"
#include "fixed_math.h"
#include "pictures.h"

namespace assetgen {
namespace {

constexpr double RoleWeight = 0.8;
constexpr double HandleWeight = 0.7;
constexpr double CrewWeight = 0.6;

// A stroke layer at full level, with a faint rounding toward the edges so that the
// heavy letters keep some shape: 255 on the centre lines, 230 at the rim.
double solidStroke(const DistanceField& field, int x, int y, double radius) {
  const double coverage = field.coverage(x, y, radius);
  if (coverage <= 0.0) return 0.0;
  const double rim = clamp01(field.at(x, y).distance / radius);
  return coverage * (255.0 - 25.0 * rim * rim);
}

}  // namespace

IndexedPicture makeCreditPicture(const std::string& role, const std::string& handle) {
  IndexedPicture picture;
  setGreyRamp(picture);

  const double widthUnits = textWidthUnits(role, RoleWeight);
  const double roleScale = widthUnits * 11.0 > 300.0 ? 300.0 / widthUnits : 11.0;
  const double roleRadius = RoleWeight * roleScale;
  DistanceField roleField(PictureWidth, PictureHeight);
  roleField.add(layoutTextCentred(role, 160, 84, roleScale, RoleWeight), roleRadius + 2);

  const double handleScale = 5.6, handleRadius = HandleWeight * handleScale;
  DistanceField handleField(PictureWidth, PictureHeight);
  handleField.add(layoutTextCentred(handle, 160, 150, handleScale, HandleWeight), handleRadius + 2);

  const double crewScale = 3.0, crewRadius = CrewWeight * crewScale;
  DistanceField crewField(PictureWidth, PictureHeight);
  crewField.add(layoutTextCentred("tarn crew", 160, 183, crewScale, CrewWeight), crewRadius + 2);

  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x) {
      double level = solidStroke(roleField, x, y, roleRadius);
      const double handleLevel = solidStroke(handleField, x, y, handleRadius);
      if (handleLevel > level) level = handleLevel;
      const double crewLevel = solidStroke(crewField, x, y, crewRadius);
      if (crewLevel > level) level = crewLevel;
      picture.at(x, y) = uint8_t(roundToLong(level > 255.0 ? 255.0 : level));
    }
  return picture;
}

}  // namespace assetgen
