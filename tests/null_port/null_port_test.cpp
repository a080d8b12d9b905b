// The whole entry sequence on the null port, start-up to the log's closing line, with no
// display and no sound device: the full tarn.log, the boxes, the frame count, and each
// way start-up can stop. The module is a fast one made here (an order every 0.63 s), so
// the demo passes order 20 after 162 frames.
#include "platform/null/null_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../module_stream/tiny_s3m.h"
#include "base/pictures.h"
#include "base/position_word.h"
#include "base/screen.h"
#include "driver/entry.h"
#include "platform/port.h"

namespace fs = std::filesystem;

namespace {
// The fast module: speed 1 at tempo 255 makes a row 432 samples long, an order 27,648.
constexpr uint64_t OrderSamples = 64 * 432;
// Eight frames an order: frame k hears order k / 8 exactly, so the first pass past
// order 20 is frame 161 (t = 20.125) and the demo presents 162 frames.
constexpr uint64_t SamplesPerFrame = OrderSamples / 8;
constexpr uint64_t FramesToTheEnd = 162;

std::vector<uint8_t> fastModule() {
  tiny_s3m::Song song;
  song.speed = 1;
  song.tempo = 255;
  song.orders.assign(22, 0);
  song.patterns = {{}};
  return tiny_s3m::build(song);
}

// The null port set up for the fast module, the question answered No.
NullPortSetup fastRun() {
  NullPortSetup setup;
  setup.samplesPerFrame = SamplesPerFrame;
  return setup;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// tarn.log's lines with their "[%6.4f] " stamps taken off; a line between the first and
// the last without a well-formed stamp is kept whole, so that it fails the comparison.
std::vector<std::string> logLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream text(readFile(path));
  for (std::string line; std::getline(text, line);) {
    const size_t close = line.find("] ");
    const bool stamped = line.size() > 9 && line[0] == '[' && close != std::string::npos &&
                         close >= 7 && line[close - 5] == '.';
    lines.push_back(stamped ? line.substr(close + 2) : line);
  }
  return lines;
}

bool hasStamp(const std::string& line) { return line.size() > 9 && line[0] == '['; }

const std::vector<std::string> StartLines = {
    "building LUT for 16->32bit conversion...", "done...",
    "video interface creation starts...",       "frames are presented into memory...",
    "video interface creation ends...",
};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A working directory with the generated pictures and the fast module as pakuri2.s3m.
class NullPortRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tarn-null-port-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : PictureFileNames)
      fs::copy_file(fs::path(TARN_RUN_DIR) / name, dir / name);
    const std::vector<uint8_t> module = fastModule();
    std::ofstream(dir / "pakuri2.s3m", std::ios::binary)
        .write(reinterpret_cast<const char*>(module.data()), std::streamsize(module.size()));
    previous = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(dir);
  }

  std::vector<std::string> log() const { return logLines(dir / "tarn.log"); }

  fs::path dir, previous;
};
}  // namespace

// Both answers to the question run the song through to the first frame past order 20;
// full screen hides the cursor. Every line of the log, in order, and nothing else.
TEST_F(NullPortRun, WholeDemoToTheClosingLine) {
  for (int answer : {0, 1}) {
    SCOPED_TRACE(answer ? "full screen" : "window");
    NullPortSetup setup = fastRun();
    setup.answer = answer;
    setUpNullPort(setup);
    EXPECT_EQ(runDemo(nullptr), 0);
    const NullPortRecord& record = nullPortRecord();
    EXPECT_EQ(record.questions, std::vector<std::string>{"question: kaikenlaista?"});
    EXPECT_TRUE(record.boxes.empty());
    EXPECT_EQ(record.cursorHidden, answer == 1);
    EXPECT_EQ(record.framesPresented, FramesToTheEnd);
    ASSERT_EQ(record.lastFrame.size(), size_t(ScreenWords));
    EXPECT_NE(std::count(record.lastFrame.begin(), record.lastFrame.end(), 0u), ScreenWords)
        << "the last frame (the finale) is black";

    const std::vector<std::string> expected =
        concat(concat({"logfile starts."}, StartLines),
               {"simulated sound device opened (44100 Hz, 3456 samples a frame)...",
                "module pakuri2.s3m loaded...", "every logfile,sadly,ends."});
    EXPECT_EQ(log(), expected);
    const std::string text = readFile(dir / "tarn.log");
    std::istringstream lines(text);
    std::string line;
    for (size_t i = 0; std::getline(lines, line); ++i)
      EXPECT_EQ(hasStamp(line), i != 0 && i + 1 != expected.size()) << line;
  }
}

// The quit message ends the loop after the pass that took it, with the closing line.
TEST_F(NullPortRun, QuitEndsTheLoop) {
  NullPortSetup setup = fastRun();
  setup.quitAfterFrames = 5;
  setUpNullPort(setup);
  EXPECT_EQ(runDemo(nullptr), 0);
  EXPECT_EQ(nullPortRecord().framesPresented, 5u);
  EXPECT_EQ(log().back(), "every logfile,sadly,ends.");
}

// Without the module the position says the song is over: one finale frame, then the end.
TEST_F(NullPortRun, NoModule) {
  fs::remove(dir / "pakuri2.s3m");
  setUpNullPort(fastRun());
  EXPECT_EQ(runDemo(nullptr), 0);
  EXPECT_EQ(nullPortRecord().framesPresented, 1u);
  EXPECT_TRUE(nullPortRecord().boxes.empty());
  const std::vector<std::string> lines = log();
  ASSERT_EQ(lines.size(), 1 + StartLines.size() + 3);
  EXPECT_EQ(lines[lines.size() - 2].rfind("unable to load the music: cannot open module "
                                          "\"pakuri2.s3m\": ",
                                          0),
            0u)
      << lines[lines.size() - 2];
  EXPECT_EQ(lines.back(), "every logfile,sadly,ends.");
}

// A missing picture stops start-up before the music: a box and a log line that name it.
TEST_F(NullPortRun, MissingPicture) {
  fs::remove(dir / "code.tga");
  setUpNullPort(fastRun());
  EXPECT_EQ(runDemo(nullptr), 1);
  const NullPortRecord& record = nullPortRecord();
  EXPECT_EQ(record.framesPresented, 0u);
  ASSERT_EQ(record.boxes.size(), 1u);
  EXPECT_EQ(record.boxes[0].rfind("Error: ", 0), 0u) << record.boxes[0];
  EXPECT_NE(record.boxes[0].find("\"code.tga\""), std::string::npos) << record.boxes[0];
  const std::vector<std::string> lines = log();
  ASSERT_EQ(lines.size(), 1 + StartLines.size() + 2);
  EXPECT_EQ("Error: " + lines[lines.size() - 2], record.boxes[0]);
  EXPECT_EQ(lines.back(), "every logfile,sadly,ends.");
}

// A failed video set-up has said why; the demo stops with the closing line.
TEST_F(NullPortRun, NoDisplay) {
  NullPortSetup setup = fastRun();
  setup.display = false;
  setUpNullPort(setup);
  EXPECT_EQ(runDemo(nullptr), 1);
  EXPECT_EQ(log(), (std::vector<std::string>{
                       "logfile starts.", StartLines[0], StartLines[1], StartLines[2],
                       "no display: the null port was set up without one",
                       "video set-up failed, the demo stops", "every logfile,sadly,ends."}));
}

// No sound device: the box "Can't init bass", then the process ends with exit code 0 and
// the log keeps its start-up lines but gets no closing line.
TEST_F(NullPortRun, NoSoundDevice) {
  NullPortSetup setup = fastRun();
  setup.soundDevice = false;
  setUpNullPort(setup);
  EXPECT_EXIT(runDemo(nullptr), ::testing::ExitedWithCode(0), "tarn: Error: Can't init bass");
  EXPECT_EQ(log(), concat(concat({"logfile starts."}, StartLines),
                          {"no sound: the null port was set up without a sound device"}));
}

// The simulated device's position is that of the sample it plays at each frame, exactly,
// also where that sample is the first one past what it has rendered so far: at 4,096
// samples a frame the reads of 4,096 end exactly on the heard sample at every frame, and
// frame 27 (sample 110,592) is the first sample of order 4. A position taken from the last
// rendered sample instead (one before) says order 3, row 63 there.
TEST_F(NullPortRun, PositionIsTheHeardSampleAtTheRenderBoundary) {
  NullPortSetup setup = fastRun();
  setup.samplesPerFrame = 4096;
  setUpNullPort(setup);
  std::unique_ptr<MusicPlayer> player(createMusicPlayer());
  ASSERT_TRUE(player->init(44100));
  ASSERT_NE(player->load("pakuri2.s3m"), 0u);
  player->setPositionScaler(0, 256);
  player->start();
  player->play(0);
  for (uint64_t frame = 0; frame < 60; ++frame) {
    const uint64_t sample = frame * 4096;
    const uint32_t expected =
        makePositionWord(unsigned(sample / OrderSamples), unsigned(sample % OrderSamples / 432),
                         unsigned(sample % 432 * 256 / 432));
    EXPECT_EQ(player->position(0), expected) << "frame " << frame << ", sample " << sample;
  }
}
