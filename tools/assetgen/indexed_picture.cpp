#include "indexed_picture.h"

namespace assetgen {
namespace {

uint8_t channel(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }

void putLe16(std::vector<uint8_t>& out, int v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}

}  // namespace

PaletteEntry viewerColor(int r, int g, int b) { return {channel(b), channel(g), channel(r)}; }
PaletteEntry titleColor(int r, int g, int b) { return {channel(r), channel(g), channel(b)}; }

void setGreyRamp(IndexedPicture& picture) {
  for (int i = 0; i < 256; ++i) picture.palette[size_t(i)] = viewerColor(i, i, i);
}

std::vector<uint8_t> encodeTga(const IndexedPicture& picture) {
  std::vector<uint8_t> out;
  out.reserve(TgaFileBytes);
  out.push_back(0);       // no image ID
  out.push_back(1);       // colour map present
  out.push_back(1);       // uncompressed, colour-mapped
  putLe16(out, 0);        // first colour-map entry
  putLe16(out, 256);      // colour-map length
  out.push_back(24);      // bits per colour-map entry
  putLe16(out, 0);        // x origin
  putLe16(out, 0);        // y origin
  putLe16(out, PictureWidth);
  putLe16(out, PictureHeight);
  out.push_back(8);       // bits per pixel
  out.push_back(0x20);    // top-left origin, no alpha bits
  for (const PaletteEntry& entry : picture.palette) out.insert(out.end(), entry.begin(), entry.end());
  out.insert(out.end(), picture.pixels.begin(), picture.pixels.end());
  return out;
}

}  // namespace assetgen
