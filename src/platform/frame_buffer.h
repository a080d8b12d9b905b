#pragma once
#include <cstdint>

// The record handed to present each frame. depth 16 means the frame is in pixels16
// (RGB565), any other value that it is in pixels32 (0x00RRGGBB).
struct FrameBuffer {
  int width = 0;
  int height = 0;
  int depth = 0;
  uint16_t* pixels16 = nullptr;
  uint32_t* pixels32 = nullptr;
};
