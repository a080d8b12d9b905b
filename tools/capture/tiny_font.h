#pragma once
// A 5x7 pixel font for the contact sheet's labels: digits, the point, and the few
// letters the labels use. Characters it does not know are drawn as spaces.
#include <cstdint>
#include <string>

constexpr int GlyphWidth = 5, GlyphHeight = 7, GlyphAdvance = 6;

// Draws text with its top-left corner at (x, y), each font pixel a square of `scale`
// pixels, into 0x00RRGGBB words with rows of `stride`; clipped to width x height.
void drawText(uint32_t* pixels, int width, int height, int stride, int x, int y,
              const std::string& text, uint32_t color, int scale);

// Width in pixels of text drawn at scale.
int textWidth(const std::string& text, int scale);
