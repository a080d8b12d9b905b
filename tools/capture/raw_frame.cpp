/*
 * Turns a frame of 32-bit pixel words into little-endian bytes, in one block where the host
 * already stores words that way and byte by byte elsewhere.
 */
#include "raw_frame.h"

#include <cstring>
#include <vector>

#include "driver/demo.h"

static_assert(RawFrameBytes == ScreenWords * 4, "a raw frame is the shown screen");

namespace {
bool littleEndian() {
  const uint32_t one = 1;
  uint8_t first;
  std::memcpy(&first, &one, 1);
  return first == 1;
}
}  // namespace

void encodeRawFrame(const uint32_t* pixels, uint8_t* bytes) {
  if (littleEndian()) {  // the words are already laid out as the file wants them
    std::memcpy(bytes, pixels, RawFrameBytes);
    return;
  }
  // The word 0x00112233 becomes the bytes 33 22 11 00, lowest first.
  for (int i = 0; i < ScreenWords; ++i) {
    const uint32_t w = pixels[i];
    bytes[i * 4] = uint8_t(w);
    bytes[i * 4 + 1] = uint8_t(w >> 8);
    bytes[i * 4 + 2] = uint8_t(w >> 16);
    bytes[i * 4 + 3] = uint8_t(w >> 24);
  }
}

bool writeRawFrame(FILE* out, const uint32_t* pixels) {
  // fwrite counts whole items, here words, so a partly written frame compares unequal.
  if (littleEndian()) return std::fwrite(pixels, 4, ScreenWords, out) == size_t(ScreenWords);
  std::vector<uint8_t> bytes(RawFrameBytes);
  encodeRawFrame(pixels, bytes.data());
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}
