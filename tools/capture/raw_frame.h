#pragma once
// The raw frame format of tarn-capture: the 200 shown rows of 320 pixels, each pixel one
// 32-bit word 0x00RRGGBB written little-endian (top byte included), whatever the host.
#include <cstdint>
#include <cstdio>

constexpr int RawFrameBytes = 320 * 200 * 4;  // 256,000

// The frame's bytes, into out[0 .. RawFrameBytes).
void encodeRawFrame(const uint32_t* pixels, uint8_t* out);

// Writes one frame of 64,000 words; false on a write error (errno tells why).
bool writeRawFrame(FILE* out, const uint32_t* pixels);
