// The S3M writer, checked by loading what it writes in libopenmpt (the player the demo
// uses), and the composed module: its structure, timing and mix.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "module_song.h"
#include "s3m_format.h"

namespace {

using namespace assetgen;

struct LoadedModule {
  explicit LoadedModule(const std::vector<uint8_t>& bytes) : module(bytes, log) {}
  std::ostringstream log;  // declared first: the module writes to it while loading
  openmpt::module module;
};

S3mSong tinySong() {
  S3mSong song;
  song.title = "fixture";
  song.channels = 3;
  song.pan = {0, 7, 15};
  S3mSample tone;
  tone.name = "tone";
  for (int i = 0; i < 1000; ++i) tone.data.push_back(int16_t(i % 100 < 50 ? 8000 : -8000));
  tone.loop = true;
  tone.loopStart = 100;
  tone.loopEnd = 1000;
  tone.c4Speed = 22050;
  song.samples = {tone, tone};
  song.samples[1].name = "second";
  song.patterns.emplace_back(3);
  song.patterns.emplace_back(3);
  S3mCell& cell = song.patterns[1].at(5, 2);
  cell.note = s3mNote(69);
  cell.instrument = 2;
  cell.volume = 40;
  S3mCell& slide = song.patterns[1].at(20, 1);
  slide.command = CmdVolumeSlide;
  slide.info = 0x0F;
  song.patterns[1].at(9, 0).note = NoteCut;
  song.orders = {1, 0, 1};
  return song;
}

TEST(S3mWriter, WhatItWritesLoadsCellForCell) {
  LoadedModule loaded(encodeS3m(tinySong()));
  openmpt::module& m = loaded.module;
  EXPECT_EQ(loaded.log.str(), "");
  EXPECT_EQ(m.get_metadata("type"), "s3m");
  EXPECT_EQ(m.get_metadata("title"), "fixture");
  EXPECT_EQ(m.get_num_channels(), 3);
  EXPECT_EQ(m.get_num_orders(), 3);
  EXPECT_EQ(m.get_order_pattern(0), 1);
  EXPECT_EQ(m.get_order_pattern(1), 0);
  ASSERT_EQ(m.get_num_samples(), 2);
  EXPECT_EQ(m.get_sample_names()[1], "second");
  EXPECT_EQ(m.get_pattern_row_channel_command(1, 5, 2, openmpt::module::command_instrument), 2);
  EXPECT_EQ(m.get_pattern_row_channel_command(1, 5, 2, openmpt::module::command_volume), 40);
  EXPECT_EQ(m.format_pattern_row_channel_command(1, 20, 1, openmpt::module::command_effect), "D");
  EXPECT_EQ(m.get_pattern_row_channel_command(1, 20, 1, openmpt::module::command_parameter), 0x0F);
  EXPECT_EQ(m.format_pattern_row_channel_command(1, 9, 0, openmpt::module::command_note), "^^^");
  EXPECT_EQ(m.get_pattern_row_channel_command(1, 4, 2, openmpt::module::command_instrument), 0);
  // Speed 6 at tempo 125: 0.12 s a row, 7.68 s a pattern.
  EXPECT_NEAR(m.get_duration_seconds(), 3 * 7.68, 1e-6);

  // C-4 plays a sample at its C4 speed, so the 100-sample square at 22,050 Hz sounds
  // at 220.5 Hz there and at A-4, nine semitones up, at 370.8 Hz.
  const int rate = 48000;
  m.set_position_order_row(0, 0);
  std::vector<float> mono(size_t(rate * 6 * 0.12));  // rows 0 to 5, up to the note
  ASSERT_EQ(m.read(rate, mono.size(), mono.data()), mono.size());
  mono.resize(size_t(rate / 2));  // the next half second
  ASSERT_EQ(m.read(rate, mono.size(), mono.data()), mono.size());
  int rises = 0;
  for (size_t i = 1; i < mono.size(); ++i) rises += mono[i - 1] < 0 && mono[i] >= 0;
  EXPECT_NEAR(rises * 2.0, 220.5 * std::pow(2.0, 9.0 / 12.0), 4.0);

  // The note is on channel 3, panned hard right (15): heard on the right only.
  m.set_position_order_row(0, 5);
  std::vector<float> left(size_t(rate / 4)), right(left.size());
  ASSERT_EQ(m.read(rate, left.size(), left.data(), right.data()), left.size());
  double leftEnergy = 0, rightEnergy = 0;
  for (size_t i = 0; i < left.size(); ++i) {
    leftEnergy += double(left[i]) * left[i];
    rightEnergy += double(right[i]) * right[i];
  }
  EXPECT_GT(rightEnergy, 1e-4 * double(left.size())) << "the note is heard";
  EXPECT_LT(leftEnergy, 0.01 * rightEnergy);
}

TEST(S3mWriter, RejectsWhatTheFormatCannotHold) {
  struct Case {
    const char* what;
    void (*spoil)(S3mSong&);
    const char* message;
  };
  const Case cases[] = {
      {"volume", [](S3mSong& s) { s.patterns[0].at(0, 0).volume = 65; }, "volume 65"},
      {"order", [](S3mSong& s) { s.orders.push_back(7); }, "missing pattern"},
      {"loop", [](S3mSong& s) { s.samples[0].loopEnd = 5000; }, "'tone' has a loop"},
      {"empty sample", [](S3mSong& s) { s.samples[1].data.clear(); }, "'second' is empty"},
      {"channels", [](S3mSong& s) { s.channels = 17; }, "channel count"},
      {"pan", [](S3mSong& s) { s.pan.pop_back(); }, "pan value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    S3mSong song = tinySong();
    c.spoil(song);
    try {
      encodeS3m(song);
      ADD_FAILURE() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(s3mNote(200), std::invalid_argument);
}

// The composed module, loaded and rendered once for all the tests below.
class SongModule : public ::testing::Test {
 protected:
  static constexpr double OrderSeconds = 7.68;
  static constexpr int Rate = 48000;

  static void SetUpTestSuite() {
    loaded = new LoadedModule(makeModuleFile());
    std::vector<float> left(4096), right(4096);
    while (size_t frames = loaded->module.read(Rate, left.size(), left.data(), right.data())) {
      for (size_t i = 0; i < frames; ++i) {
        samples.push_back(left[i]);
        samples.push_back(right[i]);
      }
    }
    loaded->module.set_position_seconds(0);
  }
  static void TearDownTestSuite() {
    delete loaded;
    loaded = nullptr;
    samples.clear();
  }

  // RMS level in dB of the stereo signal from one song time to another.
  static double levelDb(double fromSeconds, double toSeconds) {
    const size_t a = size_t(fromSeconds * Rate) * 2, b = std::min(samples.size(), size_t(toSeconds * Rate) * 2);
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
    return 10 * std::log10(sum / double(b > a ? b - a : 1) + 1e-30);
  }
  static double ordersDb(int first, int last) { return levelDb(first * OrderSeconds, (last + 1) * OrderSeconds); }

  static LoadedModule* loaded;
  static std::vector<float> samples;
};

LoadedModule* SongModule::loaded = nullptr;
std::vector<float> SongModule::samples;

TEST_F(SongModule, LoadsWithoutAWordFromThePlayer) {
  EXPECT_EQ(loaded->log.str(), "");
  EXPECT_EQ(loaded->module.get_metadata("warnings"), "");
  EXPECT_EQ(loaded->module.get_metadata("type"), "s3m");
}

TEST_F(SongModule, IsALinearListOfFullPatternsAndOneRowToEndOn) {
  openmpt::module& m = loaded->module;
  ASSERT_EQ(m.get_num_orders(), SongOrders);
  for (int order = 0; order < SongOrders; ++order) {
    SCOPED_TRACE(order);
    const int pattern = m.get_order_pattern(order);
    ASSERT_GE(pattern, 0);
    ASSERT_LT(pattern, m.get_num_patterns()) << "no order-list markers";
    EXPECT_EQ(m.get_pattern_num_rows(pattern), 64);
    const double start = m.set_position_order_row(order, 0);
    const double next = order + 1 < m.get_num_orders() ? m.set_position_order_row(order + 1, 0) : m.get_duration_seconds();
    if (order + 1 < SongOrders) {
      EXPECT_NEAR(next - start, OrderSeconds, 0.01);
    } else {
      // The demo ends as the position passes order 20: one row is all the song needs there.
      EXPECT_NEAR(next - start, OrderSeconds / 64, 0.001);
    }
  }
  // No jumps or loops: the whole song is the plain sum of its orders.
  EXPECT_NEAR(m.get_duration_seconds(), (SongOrders - 1 + 1.0 / 64) * OrderSeconds, 0.01);
  m.set_position_seconds(0);
}

TEST_F(SongModule, TheDropHitsACrashOnOrderEightRowZero) {
  openmpt::module& m = loaded->module;
  const std::vector<std::string> names = m.get_sample_names();
  int crash = 0;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == "crash") crash = int(i) + 1;
  ASSERT_NE(crash, 0);
  bool found = false;
  for (int ch = 0; ch < m.get_num_channels(); ++ch)
    found |= m.get_pattern_row_channel_command(m.get_order_pattern(8), 0, ch, openmpt::module::command_instrument) == crash;
  EXPECT_TRUE(found);
  // ...and it is heard: the quarter second after the flash is clearly louder than before it.
  EXPECT_GT(levelDb(8 * OrderSeconds, 8 * OrderSeconds + 0.25), levelDb(8 * OrderSeconds - 0.25, 8 * OrderSeconds) + 2.0);
}

TEST_F(SongModule, NeverClipsAndItsLoudnessFollowsTheScenes) {
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::fabs(v));
  EXPECT_LT(peak, 0.98f);

  const double intro = ordersDb(0, 1), build = ordersDb(2, 7), tunnel = ordersDb(8, 13);
  const double spheres = ordersDb(14, 17), closing = ordersDb(18, 19);
  EXPECT_GT(intro, -40.0) << "the intro is sparse, not silent";
  EXPECT_GT(build, intro + 3.0);
  EXPECT_GT(tunnel, build + 1.0);
  EXPECT_GT(tunnel, -20.0);
  EXPECT_LT(spheres, tunnel - 2.5);
  EXPECT_LT(closing, tunnel);
}

// What is heard when the demo ends, at the start of order 20: the final chord lands in
// order 19 and has died away by then, so the sound stops in silence, not in a click.
TEST_F(SongModule, TheFinalChordDiesAwayBeforeTheDemoEnds) {
  const double row = OrderSeconds / 64, end = 20 * OrderSeconds;
  const double chord = levelDb(19 * OrderSeconds + 32 * row, 19 * OrderSeconds + 40 * row);
  EXPECT_GT(chord, -22.0) << "the final chord on row 32 of order 19";
  EXPECT_LT(levelDb(end - 8 * row, end - 4 * row), chord - 30.0) << "it fades out";
  double peak = 0;
  for (size_t i = size_t((end - 2 * row) * Rate) * 2; i < size_t(end * Rate) * 2 && i < samples.size(); ++i)
    peak = std::max(peak, std::fabs(double(samples[i])));
  EXPECT_LT(20 * std::log10(peak + 1e-12), -60.0) << "peak of the last two rows before order 20, dBFS";
  EXPECT_LT(levelDb(end, end + row), -90.0) << "the row of order 20 is silent";
}

}  // namespace
