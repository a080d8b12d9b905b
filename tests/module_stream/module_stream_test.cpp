// The position word of ModuleStream against libopenmpt's own order and row, sample by
// sample, on small modules made here.
#include "platform/openmpt/module_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

#include "base/song_clock.h"
#include "tiny_s3m.h"

namespace {
using tiny_s3m::Event;
using tiny_s3m::Song;

struct Where {
  int order, row;
};

// libopenmpt's own view: the order and row after each single-sample read, and the
// sound itself rendered in ordinary large reads.
struct Reference {
  // Indexed by sample number, so entry s holds the order and row at sample s.
  std::vector<Where> at;
  // Interleaved left and right, so two values per entry of `at`.
  std::vector<int16_t> sound;
};

// Two modules are opened from the same bytes because every read moves playback on; the stepped one
// is at its end once `at` is filled.
Reference referenceOf(const std::vector<uint8_t>& bytes) {
  Reference ref;
  std::ostringstream quiet;
  openmpt::module stepped(bytes, quiet);
  // With "stop" a read returns 0 at the song's end, which ends both loops; the default fade-out
  // would add samples past the last row.
  stepped.ctl_set_text("play.at_end", "stop");
  // Dither adds noise to 16-bit output, so it is turned off to let the sound be compared value by
  // value.
  stepped.ctl_set_integer("dither", 0);
  int16_t frame[2];
  while (stepped.read_interleaved_stereo(ModuleStream::SampleRate, 1, frame) == 1)
    ref.at.push_back({stepped.get_current_order(), stepped.get_current_row()});

  openmpt::module whole(bytes, quiet);
  whole.ctl_set_text("play.at_end", "stop");
  whole.ctl_set_integer("dither", 0);
  int16_t block[2 * 4096];
  while (size_t got = whole.read_interleaved_stereo(ModuleStream::SampleRate, 4096, block))
    ref.sound.insert(ref.sound.end(), block, block + 2 * got);
  return ref;
}

// Renders the whole stream in reads of an awkward size.
std::vector<int16_t> renderAll(ModuleStream& stream) {
  std::vector<int16_t> sound;
  // 777 divides none of the plain row lengths below (5292, 2205, 432), so reads start and stop at
  // shifting places inside rows.
  int16_t block[2 * 777];
  while (size_t got = stream.render(block, 777)) sound.insert(sound.end(), block, block + 2 * got);
  return sound;
}

struct SongCase {
  const char* name;
  Song song;
  // Speed times the samples in a tick, which is 2.5 / tempo seconds: at 44100 Hz, tempo 125 gives
  // 882, and speed 6 makes 5292.
  int rowSamples;  // expected length of every row but those after a tempo or speed change
};

class PositionWord : public testing::TestWithParam<SongCase> {};

// For every sample: the word's order and row are libopenmpt's, and its fraction is the
// sample's progress through that row's exact length, in 1/256 steps.
TEST_P(PositionWord, FollowsLibopenmptSampleBySample) {
  const std::vector<uint8_t> bytes = tiny_s3m::build(GetParam().song);
  const Reference ref = referenceOf(bytes);
  ModuleStream stream;
  ASSERT_EQ(stream.loadFromMemory(bytes, "tiny.s3m"), "");
  const std::vector<int16_t> sound = renderAll(stream);
  EXPECT_EQ(sound, ref.sound) << "stepping through rows must not change the sound";
  // This has to stop the test on a mismatch, since the loop below uses one index for both the
  // stream and the reference.
  ASSERT_EQ(stream.renderedSamples(), ref.at.size());

  auto sameRow = [&](size_t a, size_t b) {
    return ref.at[a].order == ref.at[b].order && ref.at[a].row == ref.at[b].row;
  };
  // The current row is the half-open range [rowStart, rowEnd). Both start at 0, so sample 0
  // already triggers the first scan.
  size_t rowStart = 0, rowEnd = 0, rowsChecked = 0;
  for (size_t s = 0; s < ref.at.size(); ++s) {
    if (s == rowEnd) {
      rowStart = s;
      while (rowEnd < ref.at.size() && sameRow(rowEnd, rowStart)) ++rowEnd;
      ++rowsChecked;
    }
    // Order sits in bits 0-15, the fraction in bits 16-23 and the row in bits 24-31.
    const uint32_t word = stream.positionAt(s);
    ASSERT_EQ(int(word & 0xFFFF), ref.at[s].order) << "sample " << s;
    ASSERT_EQ(int(word >> 24), ref.at[s].row) << "sample " << s;
    // Multiplying before the integer division keeps the fraction. In a 5292-sample row, sample
    // 2646 gives 128 and the last, 5291, gives 255; 256 is never reached.
    const uint64_t expected = (s - rowStart) * 256 / (rowEnd - rowStart);
    ASSERT_EQ((word >> 16) & 0xFF, expected) << "sample " << s << " of row at " << rowStart;
  }
  // An empty reference would skip the loop and pass without checking anything.
  EXPECT_GT(rowsChecked, 10u);
}

// The cheap mixing of a capture without sound: other samples, the same positions.
TEST_P(PositionWord, CheapMixingKeepsEveryPosition) {
  const std::vector<uint8_t> bytes = tiny_s3m::build(GetParam().song);
  ModuleStream usual, cheap;
  ASSERT_EQ(usual.loadFromMemory(bytes, "tiny.s3m"), "");
  ASSERT_EQ(cheap.loadFromMemory(bytes, "tiny.s3m"), "");
  cheap.mixCheaply();
  renderAll(usual);
  renderAll(cheap);
  ASSERT_EQ(cheap.renderedSamples(), usual.renderedSamples());
  // The bound is inclusive, so the position just past the last sample is compared too.
  for (uint64_t s = 0; s <= usual.renderedSamples(); ++s)
    ASSERT_EQ(cheap.positionAt(s), usual.positionAt(s)) << "sample " << s;
}

// Every song below keeps rows 0 and 1 free of effects, so both have the length set by the initial
// speed and tempo.
TEST_P(PositionWord, PlainRowsHaveTheirTickLength) {
  const SongCase& c = GetParam();
  ModuleStream stream;
  ASSERT_EQ(stream.loadFromMemory(tiny_s3m::build(c.song), "tiny.s3m"), "");
  // Two rows of two channels.
  std::vector<int16_t> block(2 * size_t(c.rowSamples) * 2);
  stream.render(block.data(), size_t(c.rowSamples) * 2);
  EXPECT_EQ(stream.positionAt(0), 0u);
  EXPECT_EQ(stream.positionAt(uint64_t(c.rowSamples) - 1), 0x00FF0000u);
  EXPECT_EQ(stream.positionAt(uint64_t(c.rowSamples)), 0x01000000u);
  // An odd length rounds down twice: 2205 gives half 1102, and 1102 * 256 / 2205 is 127, not 128.
  const int half = c.rowSamples / 2;
  EXPECT_EQ(stream.positionAt(uint64_t(c.rowSamples + half)),
            makePositionWord(0, 1, unsigned(half * 256 / c.rowSamples)));
}

// Each song lists speed, tempo, orders and patterns, then the plain row length. Tempos such as 137
// give no whole number of samples per tick (about 804.7), which tests the fraction against uneven
// row lengths.
const SongCase songCases[] = {
    {"plain", {6, 125, {0, 1}, {{}, {}}}, 5292},
    {"speed_and_tempo_changes",
     {6, 125, {0, 1, 255}, {{{10, 'A', 3}, {20, 'T', 137}, {30, 'C', 0}}, {{5, 'T', 150}}}},
     5292},
    {"breaks_and_jumps",
     {3, 150, {0, 1, 0, 255}, {{{4, 'C', 0x05}}, {{12, 'B', 2}, {13, 'A', 1}}}},
     2205},
    {"fast_odd_tempo", {1, 255, {0}, {{{40, 'T', 97}}}}, 432},
};
INSTANTIATE_TEST_SUITE_P(Songs, PositionWord, testing::ValuesIn(songCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModuleStreamEnds, PastTheLastRowReportsNoPosition) {
  ModuleStream stream;
  ASSERT_EQ(stream.loadFromMemory(tiny_s3m::build({1, 255, {0}, {{}}}), "tiny.s3m"), "");
  EXPECT_EQ(stream.positionAt(0), 0u) << "before anything is rendered: the start";
  int16_t block[2 * 100];
  stream.render(block, 100);
  // Sample 5000 would lie in row 11, but only 100 samples exist, so the answer stays in row 0.
  EXPECT_EQ(stream.positionAt(5000), stream.positionAt(99)) << "not rendered yet: latest";
  renderAll(stream);
  EXPECT_TRUE(stream.ended());
  EXPECT_EQ(stream.renderedSamples(), 64u * 432u);
  EXPECT_EQ(stream.positionAt(64 * 432 - 1), makePositionWord(0, 63, 255));
  // Once the song has ended, a sample past the end is no longer held at the latest position as it
  // was above.
  EXPECT_EQ(stream.positionAt(64 * 432), NoPositionWord);
  EXPECT_EQ(stream.render(block, 100), 0u);
}

TEST(ModuleStreamLoad, NamesTheFileAndTheReason) {
  const std::string dir = testing::TempDir();
  const std::string empty = dir + "/empty.s3m", junk = dir + "/junk.s3m";
  std::fclose(std::fopen(empty.c_str(), "wb"));
  FILE* f = std::fopen(junk.c_str(), "wb");
  std::fputs("this is not a module at all, just some words", f);
  std::fclose(f);
  // Each reason is a fragment looked for anywhere in the message, beside the quoted path.
  const struct {
    std::string path, reason;
  } cases[] = {
      {dir + "/missing.s3m", "No such file"},
      {empty, "empty"},
      {junk, "cannot load module"},
      {dir, "not a regular file"},
  };
  for (const auto& c : cases) {
    // A new stream for each case keeps one failure from affecting the next.
    ModuleStream stream;
    const std::string message = stream.load(c.path);
    EXPECT_NE(message.find("\"" + c.path + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_FALSE(stream.loaded());
    int16_t block[2 * 4];
    // After a failed load, rendering yields nothing and even sample 0 has no position, unlike a
    // loaded stream that has not rendered yet.
    EXPECT_EQ(stream.render(block, 4), 0u);
    EXPECT_EQ(stream.positionAt(0), NoPositionWord);
  }
}
}  // namespace
