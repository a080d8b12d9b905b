#pragma once
// The contact sheet: the whole demo at a glance, as a grid of half-size thumbnails of
// the frames at regular song times (every half order), each labelled with the song time
// of its frame.
#include <cstdint>
#include <string>
#include <vector>

class ContactSheet {
 public:
  static constexpr int Columns = 8, Rows = 5, Cells = Columns * Rows;
  static constexpr double SongTimeStep = 0.5;  // cell i shows song time (i + 1) * 0.5
  static constexpr int ThumbWidth = 160, ThumbHeight = 100, LabelHeight = 20, Gap = 8;
  static constexpr int Width = Columns * ThumbWidth + (Columns + 1) * Gap;
  static constexpr int Height = Rows * (ThumbHeight + LabelHeight) + (Rows + 1) * Gap;
  static constexpr uint64_t NoFrame = ~uint64_t(0);

  // words: the position word of every frame of the demo. Each cell takes the first frame
  // whose song time reaches the cell's time.
  explicit ContactSheet(const std::vector<uint32_t>& words);

  uint64_t lastFrame() const;  // the last frame any cell needs
  bool wants(uint64_t frame) const;
  // Places a frame (320x200 words 0x00RRGGBB) into every cell that takes it.
  void add(uint64_t frame, float songTime, const uint32_t* pixels);

  const std::vector<uint32_t>& image() const { return image_; }
  uint64_t cellFrame(int cell) const { return cellFrames_[cell]; }

 private:
  void drawCell(int cell, float songTime, const uint32_t* pixels);
  std::vector<uint64_t> cellFrames_;
  std::vector<uint32_t> image_;
};
