#pragma once
// The demo's shared 15-bit generator. The schedule and the title scene draw from one
// sequence, so the order of their draws is part of every frame.
#include <cstdint>

struct Random15 {
  uint32_t state = 1;  // never reseeded

  // state = state * 214013 + 2531011 (mod 2^32); returns bits 16..30: 0..32767.
  // Inline: the title draws 32,000 numbers a frame.
  int next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
  }
};
