#pragma once
// Conversion of LightCells to screen colours 0x00RRGGBB with channels 0..127.
#include <array>
#include <cstdint>

#include "pixel/light_buffer.h"

struct LightTables {
  std::array<int32_t, 2048> red{};    // LightRedTable: clamp(i/4 - 4) << 16
  std::array<int32_t, 2048> green{};  // LightGreenTable: clamp(i/4 - 4) << 8
  std::array<int32_t, 2048> blue{};   // LightBlueTable: clamp(i/2 - 4); 0..1023 read
};

// Fills the three tables, red, green, blue in that order.
void fillLightTables(LightTables& tables);

// red[(c >> 21) & 2047] + green[(c >> 10) & 2047] + blue[c & 1023].
inline uint32_t convertLightCell(const LightTables& t, LightCell c) {
  return static_cast<uint32_t>(t.red[(c >> 21) & 2047] + t.green[(c >> 10) & 2047] +
                               t.blue[c & 1023]);
}
