// A 320x200 picture of 8-bit palette indices with its 256-entry palette, and its
// encoding as the uncompressed colour-mapped TGA file the demo loads.
//
// The demo reads every file by fixed offsets: an 18-byte header, 768 palette bytes and
// 64,000 index bytes in row order, row 0 at the top. The header says "top-left origin"
// (descriptor bit 0x20) so that ordinary viewers show the rows the same way up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int PictureWidth = 320;
constexpr int PictureHeight = 200;
constexpr int PicturePixels = PictureWidth * PictureHeight;
constexpr int TgaHeaderBytes = 18;
constexpr int TgaPaletteBytes = 256 * 3;
constexpr int TgaFileBytes = TgaHeaderBytes + TgaPaletteBytes + PicturePixels;  // 64,786

// The three bytes of a palette entry exactly as the file stores them (p0, p1, p2).
// A TGA colour map holds blue, green, red; which byte a scene shows as which channel
// differs between scenes, so pictures build their entries with the helpers below.
using PaletteEntry = std::array<uint8_t, 3>;

// Entry seen as (r, g, b) by image viewers and by scenes that read p2 as red.
PaletteEntry viewerColor(int r, int g, int b);
// Entry seen as (r, g, b) by the title scene, which shows p0 as red and p2 as blue.
PaletteEntry titleColor(int r, int g, int b);

struct IndexedPicture {
  std::array<uint8_t, PicturePixels> pixels{};
  std::array<PaletteEntry, 256> palette{};

  uint8_t& at(int x, int y) { return pixels[size_t(y) * PictureWidth + size_t(x)]; }
  uint8_t at(int x, int y) const { return pixels[size_t(y) * PictureWidth + size_t(x)]; }
};

// Palette entry i = grey level i, for pictures whose index is their brightness.
void setGreyRamp(IndexedPicture& picture);

std::vector<uint8_t> encodeTga(const IndexedPicture& picture);

}  // namespace assetgen
