// The desktop port's music player, played through SDL's disk driver: the samples that
// reach the output are the module's own (ModuleStream rendered in the player's blocks),
// left and right in their places, with silence before play and, when the player is
// closed mid-song, the 10 ms ramp down to silence.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "module_stream/tiny_s3m.h"
#include "platform/openmpt/fade_out.h"
#include "platform/openmpt/module_stream.h"
#include "platform/port.h"

namespace {
namespace fs = std::filesystem;

constexpr size_t BlockFrames = 512;  // the player's callback size

std::vector<int16_t> readSamples(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

class SdlPlayerOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tarn-sdl-audio-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A song of two orders whose one note plays on the left channel only, so that a
    // channel taken twice or swapped shows.
    tiny_s3m::Song song;
    song.orders = {0, 0, 255};
    song.patterns = {{}};
    module = dir / "tiny.s3m";
    const std::vector<uint8_t> bytes = tiny_s3m::build(song);
    std::ofstream(module, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    output = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  }
  void TearDown() override {
    SDL_Quit();
    fs::remove_all(dir);
  }

  // The module as the player renders it: ModuleStream in the player's blocks.
  std::vector<int16_t> reference(size_t frames) {
    ModuleStream stream;
    EXPECT_EQ(stream.load(module.string()), "");
    std::vector<int16_t> samples(2 * frames, 0);
    for (size_t at = 0; at < frames; at += BlockFrames)
      stream.render(samples.data() + 2 * at, std::min(BlockFrames, frames - at));
    return samples;
  }

  // Plays until the output holds at least `frames` frames (a guard of 20 s), then
  // closes the player as the demo does when it ends early.
  void playUntil(size_t frames) {
    std::unique_ptr<MusicPlayer> player(createMusicPlayer());
    ASSERT_TRUE(player->init(44100)) << SDL_GetError();
    const uint32_t handle = player->load(module.c_str());
    ASSERT_NE(handle, 0u);
    player->start();
    player->play(handle);
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code error;
    while (fs::file_size(output, error) < 4 * frames) {
      ASSERT_LT(std::chrono::steady_clock::now(), guard) << "the output stopped growing";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  fs::path dir, module, output;
};

TEST_F(SdlPlayerOutput, HandsOnTheModulesOwnSamplesAndFadesOutOnClose) {
  playUntil(8 * BlockFrames);
  const std::vector<int16_t> got = readSamples(output);
  ASSERT_GE(got.size(), 2 * 8 * BlockFrames);
  const size_t frames = got.size() / 2;
  const std::vector<int16_t> want = reference(frames);

  // Silence until play: whole blocks of zeros, then the module from its first sample.
  size_t lead = 0;
  while (lead < frames && got[2 * lead] == 0 && got[2 * lead + 1] == 0) ++lead;
  size_t start = lead - lead % BlockFrames;
  ASSERT_LT(start + BlockFrames, frames) << "nothing but silence reached the output";
  size_t same = 0;
  while (start + same < frames && got[2 * (start + same)] == want[2 * same] &&
         got[2 * (start + same) + 1] == want[2 * same + 1])
    ++same;
  ASSERT_GE(same, 2 * BlockFrames) << "the output is not the module's sound";
  EXPECT_EQ(same % BlockFrames, 0u) << "the sound departs from the module inside a block";
  bool leftOnly = true;
  for (size_t i = 0; i < same; ++i) leftOnly = leftOnly && want[2 * i + 1] == 0;
  EXPECT_FALSE(leftOnly) << "the test song should sound on the right too, faintly";

  // From the first block after the close: the ramp of FadeOut over the module's samples,
  // then silence to the end.
  const size_t fadeAt = start + same;
  ASSERT_LE(fadeAt + FadeOut::DefaultFrames, frames) << "the output ends before its ramp";
  std::vector<int16_t> ramp(want.begin() + ptrdiff_t(2 * same),
                            want.begin() + ptrdiff_t(2 * (same + FadeOut::DefaultFrames)));
  FadeOut fade;
  fade.begin(FadeOut::DefaultFrames);
  fade.apply(ramp.data(), FadeOut::DefaultFrames);
  for (size_t j = 0; j < FadeOut::DefaultFrames; ++j)
    for (size_t c = 0; c < 2; ++c)
      ASSERT_EQ(got[2 * (fadeAt + j) + c], ramp[2 * j + c])
          << "ramp frame " << j << " channel " << c;
  for (size_t i = fadeAt + FadeOut::DefaultFrames; i < frames; ++i)
    ASSERT_TRUE(got[2 * i] == 0 && got[2 * i + 1] == 0) << "sound after the ramp at frame " << i;
}

}  // namespace
