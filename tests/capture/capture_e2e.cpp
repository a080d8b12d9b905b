// tarn-capture as people run it: in a directory holding the generated pictures and
// module, capturing short spans of the demo to every kind of output.
#include <png.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <set>
#include <sstream>

#include "contact_sheet.h"
#include "driver/demo.h"
#include "ffmpeg_video.h"
#include "frame_plan.h"
#include "run_tool.h"

namespace fs = std::filesystem;

namespace {
constexpr size_t FrameBytes = ScreenWords * 4;
const char* const AssetNames[] = {"qol-lumo.tga", "zeb-lumo.tga", "joulua.tga",  "code.tga",
                                  "music.tga",    "graphics.tga", "design.tga",  "naamake2.tga",
                                  "tu_uhh.tga",   "tu_hhu.tga",   "pakuri2.s3m"};

// A file that cannot be opened gives an empty string, which the size checks in the tests then
// report.
std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The full path of a program on PATH, or "" when there is none.
std::string onPath(const std::string& program) {
  std::istringstream directories(std::getenv("PATH") ? std::getenv("PATH") : "");
  // Directories are tried in PATH order and the first match wins. Empty entries are skipped, and
  // an unset PATH is searched as an empty one.
  for (std::string d; std::getline(directories, d, ':');)
    if (!d.empty() && access((d + "/" + program).c_str(), X_OK) == 0) return d + "/" + program;
  return {};
}

std::vector<double> songTimes(const fs::path& p) {
  std::ifstream in(p);
  std::vector<double> times;
  // Reading stops at the first thing that is not a number; a missing file gives an empty list.
  for (double t; in >> t;) times.push_back(t);
  return times;
}

struct Rgb {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // r, g, b per pixel
};

// Width and height are set only after the whole picture is decoded, so any failure returns 0 x 0.
// Callers assert the size before they touch the pixels.
Rgb readPng(const fs::path& p) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Rgb out;
  if (!png_image_begin_read_from_file(&image, p.c_str())) return out;
  // The format has to be set before PNG_IMAGE_SIZE, which works out the buffer size from it: three
  // bytes a pixel here.
  image.format = PNG_FORMAT_RGB;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) return out;
  out.width = int(image.width);
  out.height = int(image.height);
  return out;
}

// The screen words of frame k of a raw file, as r, g, b bytes.
std::vector<uint8_t> rawFrameRgb(const std::string& raw, size_t k) {
  std::vector<uint8_t> rgb;
  const auto* bytes = reinterpret_cast<const uint8_t*>(raw.data()) + k * FrameBytes;
  for (int i = 0; i < ScreenWords; ++i) {
    // A screen word lies in the file as blue, green, red and a fourth byte that is not compared,
    // so 0x00102030 is stored as 30 20 10 00 and comes out as 10 20 30.
    rgb.push_back(bytes[i * 4 + 2]);
    rgb.push_back(bytes[i * 4 + 1]);
    rgb.push_back(bytes[i * 4]);
  }
  return rgb;
}

// Each test gets a directory of its own that holds nothing but links to the assets. The tool runs
// inside it, so outputs are given by relative names and whatever else appears there was made by
// the tool.
class CaptureRun : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tarn-capture-e2e-" + std::to_string(getpid()) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : AssetNames) {
      // A fatal failure in SetUp keeps the test body from running, so missing assets are reported
      // here by name and not as a failed capture.
      ASSERT_TRUE(fs::exists(fs::path(TARN_RUN_DIR) / name)) << name << ": build tarn-assets";
      // Links leave the built assets untouched: removing one, as the failure test does, or
      // clearing the directory deletes only the link.
      fs::create_symlink(fs::path(TARN_RUN_DIR) / name, dir / name);
    }
  }
  void TearDown() override { fs::remove_all(dir); }

  // The arguments are taken by value because the tool's path is put in front of them. The failure
  // test passes pathVariable to run the tool with another PATH.
  ToolRun capture(std::vector<std::string> args, const std::string* pathVariable = nullptr) {
    args.insert(args.begin(), CAPTURE_TOOL);
    return runTool(args, dir.string(), pathVariable);
  }
  // Only the top level is listed, so a directory of PNGs would count as one name.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }
  std::set<std::string> assetsOnly() const { return {std::begin(AssetNames), std::end(AssetNames)}; }

  fs::path dir;
};

// libopenmpt's own clock: the second at which a row of the song starts.
class ModuleClock {
 public:
  ModuleClock() {
    std::ifstream file(fs::path(TARN_RUN_DIR) / "pakuri2.s3m", std::ios::binary);
    module_ = std::make_unique<openmpt::module>(file);
  }
  // This moves the module's play position as well as returning the time. Every call sets both
  // order and row, so the calls may come in any order.
  double rowStart(int order, int row) { return module_->set_position_order_row(order, row); }

 private:
  std::unique_ptr<openmpt::module> module_;
};
}  // namespace

TEST_F(CaptureRun, FramesStandAtTheModulesOwnTimingAndEndPastOrderTwenty) {
  // Must agree with the --fps argument below, since the expected instants are worked out from it.
  constexpr int Fps = 10;  // the whole demo, kept quick
  const ToolRun run = capture({"--fps", "10", "--song-times", "times.txt", "--contact-sheet",
                               "sheet.png", "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<double> t = songTimes(dir / "times.txt");
  ASSERT_GT(t.size(), 100u);
  EXPECT_GT(t.back(), 20.0);
  // Together with the line above, this fixes where the capture ends: exactly one frame lies past
  // 20.0, and it is the last.
  EXPECT_LE(t[t.size() - 2], 20.0) << "the capture goes on to the first frame past order 20";

  ModuleClock clock;
  const double sampleSeconds = 1.0 / CaptureSampleRate;
  // Samples from the start, the middle and the very end. The size check above keeps index 37 and
  // the last two in range.
  for (size_t k : {size_t(0), size_t(1), size_t(37), t.size() / 3, t.size() / 2, t.size() - 2,
                   t.size() - 1}) {
    const double instant = double(frameSample(k, Fps)) * sampleSeconds;
    const int order = int(t[k]);
    // A song time is the order plus the share of its 64 rows: 8.25390625 is order 8 and 16.25
    // rows, so row 16 with a quarter of it heard.
    const double rows = (t[k] - order) * 64;
    const int row = int(rows);
    const double start = clock.rowStart(order, row);
    // Row 63 is the last of an order, so the row after it is row 0 of the next order.
    const double next = row == 63 ? clock.rowStart(order + 1, 0) : clock.rowStart(order, row + 1);
    // The frame's instant must fall inside the row that its song time names. Two samples of slack
    // at either end allow for rounding between the two clocks.
    EXPECT_LE(start, instant + 2 * sampleSeconds) << "frame " << k << " at song time " << t[k];
    EXPECT_GT(next, instant - 2 * sampleSeconds) << "frame " << k << " at song time " << t[k];
    // The fraction of the row, in 1/256 steps, is the share of the row already heard.
    const double heard = (instant - start) / (next - start);
    // The tolerance is two steps of 1/256, just under 1 ms of a 0.12 s row.
    EXPECT_NEAR(rows - row, heard, 2.0 / 256) << "frame " << k;
  }

  // The contact sheet covers the demo with thumbnails that show something.
  const Rgb sheet = readPng(dir / "sheet.png");
  ASSERT_EQ(sheet.width, ContactSheet::Width);
  ASSERT_EQ(sheet.height, ContactSheet::Height);
  int showing = 0;
  for (int cell = 0; cell < ContactSheet::Cells; ++cell) {
    // Cells run left to right, then down. The vertical step includes the label's height but the
    // scan below covers only the thumbnail, so label text cannot make an empty cell look filled.
    const int left = ContactSheet::Gap + (cell % ContactSheet::Columns) * (ContactSheet::ThumbWidth + ContactSheet::Gap);
    const int top = ContactSheet::Gap + (cell / ContactSheet::Columns) *
                                            (ContactSheet::ThumbHeight + ContactSheet::LabelHeight + ContactSheet::Gap);
    std::set<uint32_t> colors;
    for (int y = top; y < top + ContactSheet::ThumbHeight; ++y)
      for (int x = left; x < left + ContactSheet::ThumbWidth; ++x) {
        const uint8_t* p = &sheet.pixels[(size_t(y) * sheet.width + x) * 3];
        colors.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
      }
    // A cell of the single colour 0x202020 fails. A thumbnail of any other single colour, such as
    // a black frame, passes here but is not counted as showing a picture.
    EXPECT_FALSE(colors.size() == 1 && *colors.begin() == 0x202020) << "cell " << cell << " was never filled";
    showing += colors.size() > 16;
  }
  EXPECT_GE(showing, 30) << "most thumbnails show a picture";
}

TEST_F(CaptureRun, WavHoldsExactlyTheSoundOfTheFrames) {
  // At the default 60 frames a second, the start at 2 s is frame 120 and half a second is 30
  // frames.
  ToolRun run = capture({"--start", "2", "--duration", "0.5", "--wav", "span.wav", "--raw", "span.raw"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Frames 0 to 149 are drawn, the last 30 kept: the report counts those it writes.
  EXPECT_NE(run.err.find(" 30/30 frames"), std::string::npos) << "a plain progress line: " << run.err;
  EXPECT_EQ(run.err.find("/150 frames"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("x real time"), std::string::npos) << run.err;
  // Three seconds from the beginning contain the span from 2 to 2.5 s, so the two files can be
  // compared byte by byte.
  run = capture({"--duration", "3", "--wav", "whole.wav", "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::string span = bytesOf(dir / "span.wav"), whole = bytesOf(dir / "whole.wav");
  EXPECT_EQ(bytesOf(dir / "span.raw").size(), 30 * FrameBytes);
  // The 44 bytes are the WAV header; each stereo frame after it takes 4 bytes.
  ASSERT_EQ(span.size(), 44 + 22050 * 4u) << "half a second of 16-bit stereo";
  ASSERT_EQ(whole.size(), 44 + 132300 * 4u);
  // The header as a WAV reader sees it (libsndfile's, which checks each field against the
  // others): 44,100 frames a second of two 16-bit samples, 4 bytes a frame, 176,400 a second.
  const std::string reader = onPath("sndfile-info");
  ASSERT_FALSE(reader.empty()) << "sndfile-info is not installed (scripts/setup)";
  const ToolRun info = runTool({reader, "span.wav"}, dir.string());
  ASSERT_EQ(info.exitCode, 0) << info.err;
  // The strings repeat sndfile-info's own column spacing, so they match only its exact layout. The
  // data size is 22,050 frames of 4 bytes, 88,200.
  for (const char* field : {"Format        : 0x1 => WAVE_FORMAT_PCM\n", "Channels      : 2\n",
                            "Sample Rate   : 44100\n", "Block Align   : 4\n",
                            "Bit Width     : 16\n", "Bytes/sec     : 176400\n",
                            "data : 88200\n", "Frames      : 22050\n"})
    EXPECT_NE(info.out.find(field), std::string::npos) << field << " in " << info.out;
  // The reader writes "should be" beside a header field that disagrees with the others.
  EXPECT_EQ(info.out.find("should be"), std::string::npos) << info.out;
  // The span starts 2 s in, at sample frame 88,200, so its bytes begin 88,200 * 4 after the header
  // of the whole file.
  EXPECT_EQ(span.substr(44), whole.substr(44 + 88200 * 4, 22050 * 4))
      << "the span's sound is the song's from the instant of its first frame";
  // Without this, two silent files would pass the comparison above.
  EXPECT_NE(span.substr(44), std::string(22050 * 4, '\0')) << "the song is audible there";
}

TEST_F(CaptureRun, PngsAndRawAreTheFramesOfTheFrameLoop) {
  // A quarter of a second at 60 frames a second is 15 frames. Their song times are written as text
  // and read back below, so the text must keep enough digits to give identical frames.
  ToolRun run = capture({"--duration", "0.25", "--raw", "all.raw", "--song-times", "times.txt", "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The same song times through the exact-output contract give the same frames.
  run = capture({"--times", "times.txt", "--raw", "again.raw"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string all = bytesOf(dir / "all.raw");
  ASSERT_EQ(all.size(), 15 * FrameBytes);
  EXPECT_TRUE(all == bytesOf(dir / "again.raw"));

  // A later start draws the frames before it too, so its frames are the same ones.
  run = capture({"--start", "0.1", "--duration", "0.15", "--raw", "late.raw", "--png-dir", "png", "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string late = bytesOf(dir / "late.raw");
  // 0.1 s is frame 6 and 0.15 s is 9 frames, so late.raw holds frames 6 to 14 of all.raw.
  ASSERT_EQ(late.size(), 9 * FrameBytes);
  EXPECT_TRUE(late == all.substr(6 * FrameBytes));

  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir / "png")) names.insert(e.path().filename().string());
  ASSERT_EQ(names.size(), 9u);
  // PNGs are numbered from the start of the demo, not from --start. The zero padding makes the
  // set's alphabetical order the frame order.
  EXPECT_EQ(*names.begin(), "frame_000006.png");
  EXPECT_EQ(*names.rbegin(), "frame_000014.png");
  for (size_t k = 6; k <= 14; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06zu.png", k);
    const Rgb png = readPng(dir / "png" / name);
    ASSERT_EQ(png.width, ScreenWidth) << name;
    ASSERT_EQ(png.height, ScreenHeight) << name;
    // The raw file starts with frame 6, so frame k is its entry k - 6.
    EXPECT_TRUE(png.pixels == rawFrameRgb(late, k - 6)) << name << " differs from the raw frame";
  }
}

TEST_F(CaptureRun, VideoIsH264WithSoundAtTheFrameRateAndScale) {
  const std::string ffprobe = findProgram("ffprobe");
  ASSERT_FALSE(ffprobe.empty()) << "ffprobe is part of the ffmpeg package";
  ToolRun run = capture({"--start", "9", "--duration", "0.5", "--fps", "30", "--scale", "2",
                         "--video", "clip.mp4", "--raw", "clip.raw", "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(entries().count("clip.mp4"), 1u);
  // The two additions are clip.mp4 and clip.raw; a leftover sound or partial video file would
  // raise the count.
  EXPECT_EQ(entries().size(), assetsOnly().size() + 2) << "no temporary file is left";

  // -count_frames makes ffprobe decode the streams, so nb_read_frames is the number of frames
  // really present and not a figure from the header.
  const ToolRun probe = runTool({ffprobe, "-v", "error", "-count_frames", "-show_entries",
                                 "stream=codec_type,codec_name,width,height,r_frame_rate,nb_read_frames,pix_fmt",
                                 "-of", "default=noprint_wrappers=1", "clip.mp4"},
                                dir.string());
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  std::vector<std::map<std::string, std::string>> streams;
  std::istringstream lines(probe.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // With the wrappers off nothing marks where a stream begins, but ffprobe prints codec_name
    // first, so that key opens a new entry. A line such as width=640 then goes into the latest
    // one.
    if (line.rfind("codec_name=", 0) == 0) streams.emplace_back();
    if (!streams.empty()) streams.back()[line.substr(0, eq)] = line.substr(eq + 1);
  }
  ASSERT_EQ(streams.size(), 2u) << probe.out;
  EXPECT_EQ(streams[0]["codec_name"], "h264");
  EXPECT_EQ(streams[0]["width"], "640");
  EXPECT_EQ(streams[0]["height"], "400");
  EXPECT_EQ(streams[0]["r_frame_rate"], "30/1");
  // Half a second at 30 frames a second.
  EXPECT_EQ(streams[0]["nb_read_frames"], "15");
  EXPECT_EQ(streams[0]["pix_fmt"], "yuv420p");
  EXPECT_EQ(streams[1]["codec_type"], "audio");
  EXPECT_EQ(streams[1]["codec_name"], "aac");

  // The first picture is the first frame, upscaled, in its own colours.
  const ToolRun decoded = runTool({findProgram("ffmpeg"), "-v", "error", "-i", "clip.mp4", "-frames:v", "1",
                                   "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:1"},
                                  dir.string());
  ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
  // The loop below indexes the output by pixel, so its size has to be right first.
  ASSERT_EQ(decoded.out.size(), size_t(640 * 400 * 3));
  const std::vector<uint8_t> frame = rawFrameRgb(bytesOf(dir / "clip.raw"), 0);
  // Scale 2 repeats each pixel in a 2 x 2 block, so video pixel (639, 399) is compared with (319,
  // 199) of the raw frame. The cast to uint8_t matters because char may be signed: 200 would read
  // as -56.
  double error = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x)
      for (int c = 0; c < 3; ++c)
        error += std::abs(int(uint8_t(decoded.out[(size_t(y) * 640 + x) * 3 + c])) -
                          int(frame[(size_t(y / 2) * ScreenWidth + x / 2) * 3 + c]));
  // An average is used because H.264 is lossy and yuv420p halves the colour resolution, so single
  // pixels at sharp edges may differ a lot.
  EXPECT_LT(error / (640 * 400 * 3), 4.0) << "mean difference per channel";
}

TEST_F(CaptureRun, FailuresNameTheirCauseAndLeaveNoOutput) {
  // A stand-in ffmpeg that gives up at once.
  fs::create_directories(dir.string() + ".bin");
  const fs::path fake = dir.string() + ".bin/ffmpeg";
  // The temporary stream is closed here, before the tool starts the script: Linux refuses to run a
  // file that is still open for writing. The script needs nothing from PATH, as echo and exit are
  // built into the shell.
  std::ofstream(fake) << "#!/bin/sh\necho 'no encoder today' >&2\nexit 3\n";
  fs::permissions(fake, fs::perms::owner_all);
  const std::string fakePath = fake.parent_path().string();
  const std::string noPath = "/nonexistent";

  // A null path leaves PATH alone, and an empty removeAsset removes nothing. Most cases also ask
  // for a WAV, so an output that could be written must disappear too when something else fails.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const std::string* path;
    std::string removeAsset;
    std::string message;
  } cases[] = {
      {"no ffmpeg", {"--video", "v.mp4", "--wav", "a.wav"}, &noPath, "", "none on PATH (install ffmpeg)"},
      {"ffmpeg fails", {"--video", "v.mp4", "--wav", "a.wav", "--duration", "1"}, &fakePath, "",
       "ffmpeg failed with exit status 3"},
      {"unwritable", {"--wav", "a.wav", "--raw", "missing-dir/f.raw"}, nullptr, "",
       "cannot write \"missing-dir/f.raw\": No such file or directory"},
      {"missing picture", {"--wav", "a.wav"}, nullptr, "joulua.tga", "joulua.tga"},
      {"missing module", {"--wav", "a.wav"}, nullptr, "pakuri2.s3m", "pakuri2.s3m"},
      {"unknown option", {"--frobnicate"}, nullptr, "", "unknown option '--frobnicate'"},
  };
  for (const Case& c : cases) {
    // The listing is taken before the run and less the removed asset, so the comparison afterwards
    // shows only what the tool left or deleted.
    std::set<std::string> before = entries();
    if (!c.removeAsset.empty()) {
      fs::remove(dir / c.removeAsset);
      before.erase(c.removeAsset);
    }
    const ToolRun run = capture(c.args, c.path);
    EXPECT_NE(run.exitCode, 0) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(entries(), before) << c.what << ": outputs or temporary files were left";
    // Puts the link back so that the next case fails for its own reason and not for this one's
    // missing file.
    if (!c.removeAsset.empty()) fs::create_symlink(fs::path(TARN_RUN_DIR) / c.removeAsset, dir / c.removeAsset);
  }
  // TearDown clears only the test directory, so the one beside it is removed here.
  fs::remove_all(fake.parent_path());
}
