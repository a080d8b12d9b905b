#include "test_modules.h"

#include <cmath>

#include "s3m_format.h"

namespace {
constexpr int OrderCount = 22;
constexpr uint8_t CmdJumpToOrder = 2;  // effect B

using assetgen::S3mCell;
using assetgen::S3mPattern;
using assetgen::S3mSong;

// One channel, one looped sine tone; pattern 0 plays a note at row 0, pattern 1 adds
// the given jump on its last row.
S3mSong s3mSong(int orders) {
  S3mSong song;
  song.title = "tarn bad-input test";
  song.channels = 1;
  song.pan = {7};
  song.initialSpeed = 1;
  song.initialTempo = 255;
  assetgen::S3mSample tone;
  tone.name = "tone";
  for (int i = 0; i < 64; ++i) tone.data.push_back(int16_t(8000 * std::sin(i * 2 * M_PI / 64)));
  tone.loop = true;
  tone.loopStart = 0;
  tone.loopEnd = 64;
  song.samples.push_back(tone);
  S3mPattern plain(1);
  plain.at(0, 0).note = assetgen::s3mNote(60);
  plain.at(0, 0).instrument = 1;
  song.patterns = {plain};
  song.orders.assign(size_t(orders), 0);
  return song;
}

std::vector<uint8_t> s3mWithJump(int fromOrder, int row, int toOrder) {
  S3mSong song = s3mSong(OrderCount);
  S3mPattern jumping = song.patterns[0];
  jumping.at(row, 0).command = CmdJumpToOrder;
  jumping.at(row, 0).info = uint8_t(toOrder);
  song.patterns.push_back(jumping);
  song.orders[size_t(fromOrder)] = 1;
  return assetgen::encodeS3m(song);
}

void put16be(std::vector<uint8_t>& out, size_t at, unsigned v) {
  out[at] = uint8_t(v >> 8);
  out[at + 1] = uint8_t(v & 0xFF);
}
void put16le(std::vector<uint8_t>& out, size_t at, unsigned v) {
  out[at] = uint8_t(v & 0xFF);
  out[at + 1] = uint8_t(v >> 8);
}

// A four-channel "M.K." module: one looped sample, one pattern whose first row plays it
// and sets speed 1 and tempo 255, repeated in every order.
std::vector<uint8_t> modModule() {
  constexpr size_t HeaderBytes = 1084, PatternBytes = 64 * 4 * 4, SampleWords = 32;
  std::vector<uint8_t> out(HeaderBytes + PatternBytes, 0);
  const char title[] = "tarn bad-input test";
  std::copy(title, title + sizeof title - 1, out.begin());
  put16be(out, 20 + 22, SampleWords);  // sample 1: length in words
  out[20 + 25] = 64;                   // volume
  put16be(out, 20 + 26, 0);            // loop start
  put16be(out, 20 + 28, SampleWords);  // loop length
  for (int s = 1; s < 31; ++s) put16be(out, 20 + size_t(s) * 30 + 28, 1);  // no loop
  out[950] = OrderCount;
  out[951] = 127;
  const char tag[] = "M.K.";
  std::copy(tag, tag + 4, out.begin() + 1080);
  uint8_t* row0 = out.data() + HeaderBytes;
  const unsigned period = 428;  // C-2
  row0[0] = uint8_t(period >> 8);  // sample 1: high nibble 0 here, low nibble below
  row0[1] = uint8_t(period & 0xFF);
  row0[2] = 0x10;
  row0[4 + 2] = 0x0F, row0[4 + 3] = 0x01;  // F01: speed 1
  row0[8 + 2] = 0x0F, row0[8 + 3] = 0xFF;  // FFF: tempo 255
  for (size_t i = 0; i < SampleWords * 2; ++i)
    out.push_back(uint8_t(int8_t(60 * std::sin(double(i) * 2 * M_PI / 64))));
  return out;
}

// An extended module: two channels, no instruments, one empty 64-row pattern in every
// order, speed 1 and tempo 255 from its header.
std::vector<uint8_t> xmModule() {
  std::vector<uint8_t> out(60 + 276, 0);
  const char id[] = "Extended Module: tarn bad-input test";
  std::copy(id, id + sizeof id - 1, out.begin());
  out[37] = 0x1A;
  const char tracker[] = "tarn-robust-fixtures";
  std::copy(tracker, tracker + sizeof tracker - 1, out.begin() + 38);
  put16le(out, 58, 0x0104);
  put16le(out, 60, 276);  // header size, counted from here
  put16le(out, 64, OrderCount);
  put16le(out, 66, 0);  // restart position
  put16le(out, 68, 2);  // channels
  put16le(out, 70, 1);  // patterns
  put16le(out, 72, 0);  // instruments
  put16le(out, 74, 1);  // linear frequencies
  put16le(out, 76, 1);  // speed
  put16le(out, 78, 255);  // tempo
  // The order table (bytes 80 on) names pattern 0 throughout: already zero.
  const size_t pattern = out.size();
  out.resize(pattern + 9, 0);
  out[pattern] = 9;  // pattern header length
  put16le(out, pattern + 5, 64);  // rows
  put16le(out, pattern + 7, 64 * 2);  // packed data: one "empty cell" byte per cell
  out.insert(out.end(), 64 * 2, uint8_t(0x80));
  return out;
}
// An order list holding only the end-of-song marker: nothing to play.
std::vector<uint8_t> noOrders() {
  std::vector<uint8_t> bytes = assetgen::encodeS3m(s3mSong(1));
  constexpr size_t OrderList = 0x60;
  bytes[OrderList] = 0xFF;
  return bytes;
}

// The slowest song the format allows: 254 ticks a row at tempo 33 (19 s a row), so that
// the demo's 20 orders would take seven hours.
std::vector<uint8_t> slowSong() {
  S3mSong song = s3mSong(OrderCount);
  song.initialSpeed = 254;
  song.initialTempo = 33;
  return assetgen::encodeS3m(song);
}
}  // namespace

std::vector<TestModule> makeTestModules() {
  return {
      {"fast.s3m", assetgen::encodeS3m(s3mSong(OrderCount))},
      {"few-orders.s3m", assetgen::encodeS3m(s3mSong(6))},
      {"loop.s3m", s3mWithJump(5, 63, 2)},
      {"jump.s3m", s3mWithJump(1, 0, 15)},
      {"fast.mod", modModule()},
      {"fast.xm", xmModule()},
      {"no-orders.s3m", noOrders()},
      {"slow.s3m", slowSong()},
  };
}
