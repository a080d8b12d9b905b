// Our own geometric lowercase stroke font, defined as centre lines in font units.
//
// Glyphs sit on a baseline at y = 0 with y growing upward: the x-height is 4 units,
// ascenders reach 7 and descenders -3. Text is laid out into line segments in picture
// pixels (y growing downward); a DistanceField then gives every pixel its distance to
// the nearest stroke, from which pictures shade the letters with antialiased edges.
// Upper-case letters are drawn as lower case.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct Point {
  double x, y;
};

struct Segment {
  Point a, b;
};

// Horizontal extent in font units of text drawn with strokes of radius weight (units).
double textWidthUnits(const std::string& text, double weight);

// Lays out text with its left end at left and its baseline at baseline (pixels), scale
// pixels per font unit. Throws std::invalid_argument naming a character the font lacks.
std::vector<Segment> layoutText(const std::string& text, double left, double baseline,
                                double scale, double weight);
// The same, centred horizontally on centreX.
std::vector<Segment> layoutTextCentred(const std::string& text, double centreX, double baseline,
                                       double scale, double weight);

}  // namespace assetgen
