#pragma once
// The texel loads of the vector block renderers: scalar loads, as vector gathers of bytes
// from the 64 KB texture were slower on the machines measured.
#include <cstdint>

#include "scenes/tunnel/tunnel_blocks.h"

constexpr int BlockPixels = 64;
constexpr int BlockRowPixels = TunnelBlockColumns * BlockPixels;

// texels[i] = texture[index[i]] for the 64 pixels of a block. Compiled apart from the
// vector routines, so that it stays scalar.
void fetchBlockTexels(uint8_t* texels, const uint16_t* index, const uint8_t* texture);
