#pragma once
#include <cstddef>
#include <cstdint>

// Stores value into count consecutive 32-bit words starting at destination.
inline void FillWords(uint32_t* destination, size_t count, uint32_t value) {
  for (size_t i = 0; i < count; ++i) destination[i] = value;
}
