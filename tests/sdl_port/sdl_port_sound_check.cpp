// The SDL port's player plays the demo's module into SDL's disk driver, which takes
// blocks at the pace of a real device and writes each to a file; what reached the file
// must be ModuleStream's own samples, read in the same blocks: the same channel order,
// nothing dropped or doubled, then the 10 ms ramp of the fade on closing and silence.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/position_word.h"
#include "platform/openmpt/fade_out.h"
#include "platform/openmpt/module_stream.h"
#include "platform/port.h"

namespace {
constexpr size_t Block = 512;  // the frames SDL's callback asks for (the player's buffer)
const std::string Module = std::string(TARN_RUN_DIR) + "/pakuri2.s3m";

std::vector<int16_t> readSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Plays the module until its position passes row `row` of order 0, then closes the
// player (which fades out); returns the samples the device took.
std::vector<int16_t> playIntoDisk(unsigned row) {
  const std::string file = "sdl_port_sound_" + std::to_string(getpid()) + ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    std::unique_ptr<MusicPlayer> player(createMusicPlayer());
    EXPECT_TRUE(player->init(44100));
    const uint32_t handle = player->load(Module.c_str());
    player->start();
    player->setPositionScaler(handle, 256);
    player->play(handle);
    // The position word follows what is heard; a guard of a minute, never a set pause.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (positionScaledRow(player->position(handle)) < row * 256 &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  std::vector<int16_t> samples = readSamples(file);
  std::remove(file.c_str());
  return samples;
}

bool silentBlock(const std::vector<int16_t>& s, size_t block) {
  for (size_t i = 2 * Block * block; i < 2 * Block * (block + 1) && i < s.size(); ++i)
    if (s[i] != 0) return false;
  return true;
}
}  // namespace

TEST(SdlPortSound, TheDeviceTakesTheModulesOwnSamplesThenTheFade) {
  const std::vector<int16_t> played = playIntoDisk(8);
  ASSERT_EQ(played.size() % (2 * Block), 0u) << "the device took a part of a block";
  const size_t blocks = played.size() / (2 * Block);

  // The reference: the same module, read in the same blocks, far enough.
  ModuleStream reference;
  ASSERT_EQ(reference.load(Module), "");
  std::vector<int16_t> expected(played.size() + 2 * Block);
  for (size_t b = 0; b * Block * 2 < expected.size(); ++b)
    reference.render(expected.data() + 2 * Block * b, Block);
  size_t firstSound = 0;
  while (firstSound < expected.size() / (2 * Block) && silentBlock(expected, firstSound))
    ++firstSound;

  // Silence until play, then the module from its first block: line the first sounding
  // block up with the reference's.
  size_t startBlock = 0;
  while (startBlock < blocks && silentBlock(played, startBlock)) ++startBlock;
  ASSERT_LT(startBlock, blocks) << "nothing but silence reached the device";
  ASSERT_GE(startBlock, firstSound);
  const size_t offset = 2 * Block * (startBlock - firstSound);

  // Every frame equal up to where the fade begins (at a block's start), at least 0.8 s.
  size_t same = offset;
  while (same < played.size() && played[same] == expected[same - offset]) ++same;
  ASSERT_LT(same, played.size()) << "the sound does not fade out: it is cut off at the end";
  const size_t fadeFrame = (same - offset) / 2 / Block * Block;
  ASSERT_GE(fadeFrame, size_t(44100 * 8 / 10))
      << "the samples differ after " << fadeFrame << " frames";
  // The left and the right channels differ in this stretch: a channel taken twice shows.
  bool stereo = false;
  for (size_t f = 0; f < fadeFrame && !stereo; ++f) stereo = expected[2 * f] != expected[2 * f + 1];
  ASSERT_TRUE(stereo);

  // From there the reference with the fade's ramp, then silence to the end.
  FadeOut fade;
  fade.begin(FadeOut::DefaultFrames);
  std::vector<int16_t> ramp(expected.begin() + long(2 * fadeFrame), expected.end());
  fade.apply(ramp.data(), ramp.size() / 2);
  const size_t rest = (played.size() - offset) / 2 - fadeFrame;
  ASSERT_GE(rest, size_t(FadeOut::DefaultFrames)) << "the device stopped inside the fade";
  for (size_t f = 0; f < rest; ++f)
    for (int c = 0; c < 2; ++c)
      ASSERT_EQ(played[offset + 2 * (fadeFrame + f) + size_t(c)], ramp[2 * f + size_t(c)])
          << "frame " << f << " of the fade, channel " << c;
}
