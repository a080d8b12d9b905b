#pragma once
// The frame as a canvas holds it: R, G, B, A bytes per pixel, opaque, from the
// 0x00RRGGBB words of a 32-bit frame or the RGB565 words of a 16-bit one (through
// rgb565To32). Used by the video window's present and by the page's check mode.
#include <cstdint>

#include "platform/frame_buffer.h"

void toCanvasPixels(const FrameBuffer& frame, int width, int height, const uint32_t* rgb565To32,
                    uint32_t* out);
