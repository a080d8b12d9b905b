/*
 * Rewrites an uncompressed 320x200 colour-mapped TGA in another layout. makeTgaVariant first
 * checks the source's size and type bytes, because map and pixels are then read at fixed offsets,
 * 18 and 786. The output starts as a copy of the 18-byte header, whose fields are patched for the
 * chosen layout before map and pixels are appended; origin-flag copies the whole source instead.
 */
#include "tga_variants.h"

#include <cstring>

// The null pointer ends the list for callers that walk it. Each name must match a string compared
// in makeTgaVariant.
const char* const TgaVariantKinds[] = {"image-id", "colormap16", "rle", "640x480",
                                       "bottom-left", "origin-flag", nullptr};

namespace {
constexpr size_t HeaderBytes = 18, MapBytes = 768, Width = 320, Height = 200;
constexpr size_t PixelsAt = HeaderBytes + MapBytes;
constexpr uint8_t TopLeftBit = 0x20;  // byte 17, bit 5: rows stored from the top

void put16(std::vector<uint8_t>& out, size_t at, size_t v) {
  out[at] = uint8_t(v & 0xFF);
  out[at + 1] = uint8_t(v >> 8);
}

std::vector<uint8_t> header(const std::vector<uint8_t>& source) {
  return std::vector<uint8_t>(source.begin(), source.begin() + HeaderBytes);
}

void append(std::vector<uint8_t>& out, const uint8_t* from, size_t count) {
  out.insert(out.end(), from, from + count);
}

// Run-length packets of one row: a run of 2..128 equal bytes, or 1..128 literal ones.
void appendRleRow(std::vector<uint8_t>& out, const uint8_t* row) {
  size_t x = 0;
  while (x < Width) {
    size_t run = 1;
    while (x + run < Width && run < 128 && row[x + run] == row[x]) ++run;
    if (run >= 2) {
      // The top bit marks a run and the low seven bits hold its length less one: 2 equal bytes
      // give 0x81, 128 give 0xFF.
      out.push_back(uint8_t(0x80 | (run - 1)));
      out.push_back(row[x]);
      x += run;
      continue;
    }
    size_t literal = 1;
    // A literal stops before the next equal pair, leaving it to a run packet: 5 6 7 7 becomes the
    // literal 5 6 and a run of two 7s. The inner bound keeps the look-ahead inside the row.
    while (x + literal < Width && literal < 128 &&
           !(x + literal + 1 < Width && row[x + literal] == row[x + literal + 1]))
      ++literal;
    out.push_back(uint8_t(literal - 1));
    append(out, row + x, literal);
    x += literal;
  }
}
}  // namespace

bool makeTgaVariant(const std::string& kind, const std::vector<uint8_t>& source,
                    std::vector<uint8_t>& out, std::string& problem) {
  // The size comes first, so the type bytes are read only when they exist.
  if (source.size() != PixelsAt + Width * Height || source[1] != 1 || source[2] != 1) {
    problem = "the source is not an uncompressed 320x200 colour-mapped picture";
    return false;
  }
  const uint8_t* map = source.data() + HeaderBytes;
  const uint8_t* pixels = source.data() + PixelsAt;
  out = header(source);
  if (kind == "image-id") {
    const char id[] = "a hand-written image identification field";
    out[0] = uint8_t(sizeof id - 1);
    append(out, reinterpret_cast<const uint8_t*>(id), sizeof id - 1);
    append(out, map, MapBytes);
    append(out, pixels, Width * Height);
  } else if (kind == "colormap16") {
    // Masking keeps each index inside the shortened map: index 200 becomes 8.
    put16(out, 5, 16);  // a 16-entry map; the indices are folded into it
    append(out, map, 16 * 3);
    for (size_t i = 0; i < Width * Height; ++i) out.push_back(pixels[i] & 15);
  } else if (kind == "rle") {
    out[2] = 9;  // run-length encoded, colour-mapped
    append(out, map, MapBytes);
    // Rows are packed one by one, so no packet crosses a row end.
    for (size_t y = 0; y < Height; ++y) appendRleRow(out, pixels + y * Width);
  } else if (kind == "640x480") {
    put16(out, 12, 640);
    put16(out, 14, 480);
    append(out, map, MapBytes);
    // Multiplying before dividing keeps the scaling exact enough to end on the last row: y 479
    // gives 95800 / 480 = 199.
    for (size_t y = 0; y < 480; ++y)
      for (size_t x = 0; x < 640; ++x) out.push_back(pixels[(y * Height / 480) * Width + x / 2]);
  } else if (kind == "bottom-left") {
    out[17] = uint8_t(out[17] & ~TopLeftBit);
    append(out, map, MapBytes);
    // Testing before decrementing visits rows 199 to 0 without the unsigned counter failing the
    // end test.
    for (size_t y = Height; y-- > 0;) append(out, pixels + y * Width, Width);
  } else if (kind == "origin-flag") {
    out = source;
    out[17] = uint8_t(out[17] & ~TopLeftBit);
  } else {
    // The header is already in out here, so callers must go by the return value.
    problem = "unknown picture variant '" + kind + "'";
    return false;
  }
  return true;
}
