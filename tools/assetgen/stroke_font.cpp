/*
 * Turns text into line segments from a built-in table of glyph centre lines. glyphFor builds a
 * glyph from lines, dots and arcs flattened to polylines; layoutText walks the text with a pen in
 * font units and converts each polyline to pixel segments. textWidthUnits repeats the same advance
 * and gap rules, and layoutTextCentred relies on that match, so a change of spacing must be made
 * in both.
 */
#include "stroke_font.h"

#include <stdexcept>

#include "fixed_math.h"

namespace assetgen {
namespace {

using Polyline = std::vector<Point>;

struct Glyph {
  double width = 0;  // extent of the centre lines, units
  std::vector<Polyline> strokes;
};

Polyline line(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y1}}; }
// Two equal points make one segment of zero length, which a stroke radius turns into a round dot.
// A single point would yield no segment at all.
Polyline dot(double x, double y) { return {{x, y}, {x, y}}; }

// Elliptical arc from angle a0 to a1 (degrees, counter-clockwise, a1 > a0).
Polyline arc(double cx, double cy, double rx, double ry, double a0, double a1) {
  // Keeps each chord under 6 degrees and gives even a tiny arc two steps; a full circle gets 62
  // steps and 63 points, the last one closing it.
  const int steps = int((a1 - a0) / 6.0) + 2;
  Polyline p;
  for (int i = 0; i <= steps; ++i) {
    const double turns = (a0 + (a1 - a0) * double(i) / double(steps)) / 360.0;
    p.push_back({cx + rx * cosineTurns(turns), cy + ry * sineTurns(turns)});
  }
  return p;
}

Polyline circle(double cx, double cy, double r) { return arc(cx, cy, r, r, 0, 360); }

Glyph glyphFor(char c) {
  if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  switch (c) {
    case 'a': return {4, {circle(2, 2, 2), line(4, 4, 4, 0)}};
    case 'b': return {4, {line(0, 7, 0, 0), circle(2, 2, 2)}};
    case 'c': return {4, {arc(2, 2, 2, 2, 40, 320)}};
    case 'd': return {4, {circle(2, 2, 2), line(4, 7, 4, 0)}};
    case 'e': return {4, {line(0, 2, 4, 2), arc(2, 2, 2, 2, 0, 320)}};
    case 'f': return {3.8, {arc(3, 5.5, 1.5, 1.5, 20, 180), line(1.5, 5.5, 1.5, 0), line(0, 4, 3, 4)}};
    case 'g': return {4, {circle(2, 2, 2), line(4, 4, 4, -1), arc(2, -1, 2, 2, 200, 360)}};
    case 'h': return {4, {line(0, 7, 0, 0), arc(2, 2, 2, 2, 0, 180), line(4, 2, 4, 0)}};
    case 'i': return {0, {line(0, 4, 0, 0), dot(0, 5.6)}};
    case 'j': return {1.5, {line(1.5, 4, 1.5, -1.5), arc(0, -1.5, 1.5, 1.5, 180, 360), dot(1.5, 5.6)}};
    case 'k': return {3.5, {line(0, 7, 0, 0), line(3.3, 4, 0, 1.2), line(1.1, 2.1, 3.5, 0)}};
    case 'l': return {0, {line(0, 7, 0, 0)}};
    case 'm':
      return {6, {line(0, 4, 0, 0), arc(1.5, 2.5, 1.5, 1.5, 0, 180), line(3, 2.5, 3, 0),
                  arc(4.5, 2.5, 1.5, 1.5, 0, 180), line(6, 2.5, 6, 0)}};
    case 'n': return {4, {line(0, 4, 0, 0), arc(2, 2, 2, 2, 0, 180), line(4, 2, 4, 0)}};
    case 'o': return {4, {circle(2, 2, 2)}};
    case 'p': return {4, {line(0, 4, 0, -3), circle(2, 2, 2)}};
    case 'q': return {4, {line(4, 4, 4, -3), circle(2, 2, 2)}};
    case 'r': return {3.4, {line(0, 4, 0, 0), arc(2.5, 2, 2.5, 2, 70, 180)}};
    // The second arc starts at a negative angle, so the sine and cosine helpers must accept turns
    // below 0.
    case 's': return {4, {arc(2, 3, 1.8, 1, 10, 270), arc(2, 1, 2, 1, -170, 90)}};
    case 't': return {3.4, {line(1.2, 5.0, 1.2, 1.2), arc(2.7, 1.2, 1.5, 1.2, 180, 300), line(0, 4, 3.2, 4)}};
    case 'u': return {4, {line(0, 4, 0, 2), arc(2, 2, 2, 2, 180, 360), line(4, 4, 4, 0)}};
    case 'v': return {4, {{{0, 4}, {2, 0}, {4, 4}}}};
    case 'w': return {6, {{{0, 4}, {1.5, 0}, {3, 4}, {4.5, 0}, {6, 4}}}};
    case 'x': return {4, {line(0, 4, 4, 0), line(0, 0, 4, 4)}};
    case 'y': return {4, {line(0, 4, 2.3, 0.1), line(4, 4, 1, -3)}};
    case 'z': return {4, {{{0, 4}, {4, 4}, {0, 0}, {4, 0}}}};
    case '.': return {0, {dot(0, 0)}};
    case ',': return {0.6, {line(0.6, 0, 0, -1.4)}};
    case '!': return {0, {line(0, 7, 0, 2.2), dot(0, 0)}};
    case '-': return {3, {line(0, 2.5, 3, 2.5)}};
    case '+': return {4, {line(0, 2.5, 4, 2.5), line(2, 0.5, 2, 4.5)}};
    case ' ': return {1.5, {}};
    default: break;
  }
  throw std::invalid_argument(std::string("stroke font has no glyph for '") + c + "'");
}

// Adjacent strokes each reach weight beyond their centre lines, so adding twice the weight leaves
// 1.5 units clear between glyph extents at any thickness.
double glyphGap(double weight) { return 1.5 + 2.0 * weight; }

}  // namespace

double textWidthUnits(const std::string& text, double weight) {
  double width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    width += glyphFor(text[i]).width;
    if (i + 1 < text.size()) width += glyphGap(weight);
  }
  // Adds the stroke radius that sticks out at both ends. For "il" at weight 0.5 the glyphs are 0
  // wide, the gap is 2.5 and the total 3.5; empty text still measures twice the weight.
  return width + 2.0 * weight;
}

std::vector<Segment> layoutText(const std::string& text, double left, double baseline,
                                double scale, double weight) {
  std::vector<Segment> segments;
  // Starts one radius in, so that the outer edge of a stroke at x = 0, not its centre line, falls
  // on left.
  double penX = weight;
  for (char c : text) {
    const Glyph glyph = glyphFor(c);
    for (const Polyline& stroke : glyph.strokes) {
      for (size_t i = 0; i + 1 < stroke.size(); ++i) {
        // Subtracting y flips the upward font axis into the downward picture axis.
        const Point a{left + (penX + stroke[i].x) * scale, baseline - stroke[i].y * scale};
        const Point b{left + (penX + stroke[i + 1].x) * scale, baseline - stroke[i + 1].y * scale};
        segments.push_back({a, b});
      }
    }
    // Also runs for a space, which has no strokes and only moves the pen. The gap added after the
    // last glyph has no effect on the segments.
    penX += glyph.width + glyphGap(weight);
  }
  return segments;
}

std::vector<Segment> layoutTextCentred(const std::string& text, double centreX, double baseline,
                                       double scale, double weight) {
  // Scaled to pixels before halving, since centreX is in pixels while the measured width is in
  // font units.
  const double width = textWidthUnits(text, weight) * scale;
  return layoutText(text, centreX - width / 2.0, baseline, scale, weight);
}

}  // namespace assetgen
