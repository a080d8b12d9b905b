#pragma once
// Writes a minimal S3M module in memory: header, order list, one looping square-wave
// sample and up to a few patterns of 64 rows, with optional effects per row. Enough for
// libopenmpt to play, small enough (a few hundred bytes) to make in every test.
#include <cstdint>
#include <string>
#include <initializer_list>
#include <vector>

namespace tiny_s3m {

struct Event {
  int row;
  char command;  // 'A' speed, 'T' tempo, 'C' pattern break, 'B' order jump; 0 for none
  int info;
};

struct Song {
  int speed = 6;
  int tempo = 125;
  std::vector<uint8_t> orders;                // pattern numbers; 255 ends the song
  std::vector<std::vector<Event>> patterns;  // effects on channel 1; a note on row 0
};

inline void put16(std::vector<uint8_t>& b, size_t at, int v) {
  b[at] = uint8_t(v & 0xFF);
  b[at + 1] = uint8_t((v >> 8) & 0xFF);
}

inline void pad16(std::vector<uint8_t>& b) {
  while (b.size() % 16) b.push_back(0);
}

inline void append(std::vector<uint8_t>& b, std::initializer_list<uint8_t> bytes) {
  for (uint8_t v : bytes) b.push_back(v);  // not insert(): GCC 12 -O3 misreads its bounds
}

inline std::vector<uint8_t> packPattern(const std::vector<Event>& events) {
  std::vector<uint8_t> p(2, 0);
  for (int row = 0; row < 64; ++row) {
    if (row == 0) append(p, {0x20 | 0x40, 0x50, 1, 48});  // C-5, sample 1, volume
    for (const Event& e : events) {
      if (e.row != row || !e.command) continue;
      append(p, {0x80 | 0x01, uint8_t(e.command - 'A' + 1), uint8_t(e.info)});
    }
    p.push_back(0);  // end of row
  }
  put16(p, 0, int(p.size()));
  return p;
}

inline std::vector<uint8_t> build(const Song& song) {
  std::vector<uint8_t> orders = song.orders;
  if (orders.size() % 2) orders.push_back(255);
  const int patternCount = int(song.patterns.size());

  std::vector<uint8_t> b(96, 0);
  const std::string name = "tiny";
  for (size_t i = 0; i < name.size(); ++i) b[i] = uint8_t(name[i]);
  b[28] = 0x1A;
  b[29] = 16;  // S3M module
  put16(b, 32, int(orders.size()));
  put16(b, 34, 1);
  put16(b, 36, patternCount);
  put16(b, 40, 0x1320);
  put16(b, 42, 2);  // unsigned samples
  b[44] = 'S', b[45] = 'C', b[46] = 'R', b[47] = 'M';
  b[48] = 64;  // global volume
  b[49] = uint8_t(song.speed);
  b[50] = uint8_t(song.tempo);
  b[51] = 0x80 | 48;  // stereo, master volume
  for (int c = 0; c < 32; ++c) b[64 + c] = c < 2 ? uint8_t(c * 8) : 255;  // L1, R1
  b.insert(b.end(), orders.begin(), orders.end());
  const size_t pointers = b.size();
  b.resize(b.size() + 2 + 2 * size_t(patternCount), 0);
  pad16(b);

  // The instrument: a 32-byte looping square wave.
  const size_t instrument = b.size();
  put16(b, pointers, int(instrument / 16));
  b.resize(instrument + 80, 0);
  b[instrument] = 1;
  b[instrument + 16] = 32;  // length
  b[instrument + 24] = 32;  // loop end
  b[instrument + 28] = 64;  // volume
  b[instrument + 31] = 1;   // looped
  put16(b, instrument + 32, 8363);
  b[instrument + 76] = 'S', b[instrument + 77] = 'C', b[instrument + 78] = 'R',
  b[instrument + 79] = 'S';
  pad16(b);
  const size_t data = b.size();
  b[instrument + 14] = uint8_t((data / 16) & 0xFF);
  b[instrument + 15] = uint8_t((data / 16) >> 8);
  for (int i = 0; i < 32; ++i) b.push_back(i < 16 ? 0xC0 : 0x40);
  pad16(b);

  for (int p = 0; p < patternCount; ++p) {
    put16(b, pointers + 2 + 2 * size_t(p), int(b.size() / 16));
    const std::vector<uint8_t> packed = packPattern(song.patterns[size_t(p)]);
    b.insert(b.end(), packed.begin(), packed.end());
    pad16(b);
  }
  return b;
}

}  // namespace tiny_s3m
