#pragma once
// PNG output through libpng: 8-bit RGB from 0x00RRGGBB words (the top byte is dropped).
#include <cstdint>
#include <cstdio>
#include <string>

// Writes width x height pixels, rows of `stride` words. Returns "" or libpng's message.
std::string writePng(FILE* out, const uint32_t* pixels, int width, int height, int stride);
