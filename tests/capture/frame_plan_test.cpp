// The capture's timing: which sample each frame stands at, where the demo ends, and the
// stretch of sound that goes with the frames of a span.
#include "frame_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driver/frame_pass.h"
#include "fake_song.h"

TEST(FrameSample, IsTheRoundedInstantOfTheFrame) {
  struct Case {
    uint64_t frame;
    int fps;
    uint64_t sample;
  } cases[] = {
      {0, 60, 0},     {1, 60, 735}, {9000, 60, 6615000}, {1, 7, 6300},
      {2, 7, 12600},  {1, 9, 4900}, {1, 88200, 1},  // exactly half a sample: rounds up
      {3, 1000, 132},                               // 132.3
      {7, 1000, 309},                               // 308.7
  };
  for (const Case& c : cases)
    EXPECT_EQ(frameSample(c.frame, c.fps), c.sample) << c.frame << " at " << c.fps << " fps";
}

TEST(FramePlan, EndsAfterTheFirstFramePastOrderTwenty) {
  for (int fps : {60, 25, 7}) {
    FakeSong song;
    FramePlan plan;
    ASSERT_EQ(planFrames(song, fps, {}, false, plan), "");
    ASSERT_GE(plan.frameCount(), 2u);
    const uint64_t last = plan.frameCount() - 1;
    EXPECT_GT(frameTime(plan.words[last]), 20.0f) << fps;
    EXPECT_LE(frameTime(plan.words[last - 1]), 20.0f) << fps;
    // Each frame's word is the song's position at the frame's instant.
    for (uint64_t k : {uint64_t(0), last / 3, last})
      EXPECT_EQ(plan.words[k], song.positionAt(frameSample(k, fps))) << k << " at " << fps;
    EXPECT_FALSE(plan.songEndedEarly);
    EXPECT_EQ(plan.firstKept, 0u);
    EXPECT_EQ(plan.endKept, plan.frameCount());
    EXPECT_EQ(plan.audio.frames() * 2, frameSample(plan.frameCount(), fps) * 2);
  }
}

TEST(FramePlan, SpanKeepsItsFramesAndTheirSound) {
  FakeSong song;
  FramePlan plan;
  ASSERT_EQ(planFrames(song, 60, {1.0, 0.5}, false, plan), "");
  EXPECT_EQ(plan.firstKept, 60u);
  EXPECT_EQ(plan.endKept, 90u);
  EXPECT_EQ(plan.frameCount(), 90u) << "frames past the span are not needed";
  EXPECT_TRUE(plan.kept(60) && plan.kept(89) && !plan.kept(59) && !plan.kept(90));
  // Half a second of sound, starting at the instant of frame 60.
  const std::vector<int16_t> audio = plan.audio.all();
  ASSERT_EQ(audio.size(), 22050u * 2);
  EXPECT_EQ(audio[0], FakeSong::leftAt(44100));
  EXPECT_EQ(audio[1], -FakeSong::leftAt(44100));
  EXPECT_EQ(audio[audio.size() - 2], FakeSong::leftAt(44100 + 22049));
}

TEST(FramePlan, WholeDemoPlansToTheEndWhateverTheSpan) {
  FakeSong song;
  FramePlan plan;
  ASSERT_EQ(planFrames(song, 30, {1.0, 0.5}, true, plan), "");
  EXPECT_GT(frameTime(plan.words.back()), 20.0f);
  EXPECT_EQ(plan.endKept, 45u);
  EXPECT_EQ(plan.audio.frames() * 2, (frameSample(45, 30) - frameSample(30, 30)) * 2);
}

TEST(FramePlan, SpanRunningPastTheEndIsCutAtTheLastFrame) {
  FakeSong song;
  FramePlan plan;
  ASSERT_EQ(planFrames(song, 10, {12.0, 1000}, false, plan), "");
  EXPECT_EQ(plan.endKept, plan.frameCount());
  EXPECT_GT(frameTime(plan.words.back()), 20.0f);
}

TEST(FramePlan, SongEndingBeforeOrderTwentyEndsTheCapture) {
  FakeSong song(44100 * 3);  // three seconds: order 4 and a bit
  FramePlan plan;
  ASSERT_EQ(planFrames(song, 60, {}, false, plan), "");
  EXPECT_TRUE(plan.songEndedEarly);
  EXPECT_EQ(plan.frameCount(), 180u);  // frame 180 would stand at the first missing sample
  EXPECT_EQ(plan.audio.frames() * 2, 44100u * 3 * 2);
}

TEST(FramePlan, SpansWithoutFramesAreRefused) {
  FakeSong song;
  FramePlan plan;
  const std::string pastEnd = planFrames(song, 60, {500, -1}, false, plan);
  EXPECT_NE(pastEnd.find("--start 500.000 s is past the end of the demo"), std::string::npos)
      << pastEnd;
  const std::string tooShort = planFrames(song, 10, {0.05, 0.01}, false, plan);
  EXPECT_NE(tooShort.find("holds no frame at 10 fps"), std::string::npos) << tooShort;
  FakeSong silent(0);
  EXPECT_EQ(planFrames(silent, 60, {}, false, plan), "the module holds no sound");
}

// One rule for both kinds of span: it holds the frames whose instant (seconds) or song
// time (orders) lies in [from, to), exact ends included and however small the span.
TEST(FramePlan, SpanHoldsTheFramesWhoseInstantLiesInIt) {
  constexpr uint64_t None = ~uint64_t(0);
  struct Case {
    int fps;
    CaptureSpan span;
    uint64_t first, end;  // None: refused as holding no frame
  } cases[] = {
      {60, {0, 1e-9}, 0, 1},             // frame 0 at 0 s lies in [0, 1e-9)
      {60, {0, 1e-320}, 0, 1},           // a subnormal duration too
      {60, {5, 1e-320}, 300, 301},       // 5 + 1e-320 is 5 in doubles; frame 300 is at 5 s
      {30, {0.7, 0.1}, 21, 24},          // 0.7 * 30 rounds above 21; frame 21 is at 0.7 s
      {60, {1.0, 0.5}, 60, 90},          // frame 90 stands exactly at the end: left out
      {10, {0.05, 0.01}, None, None},    // between frames 0 and 1
      {60, {0, -1, 0, 1e-320}, 0, 1},    // song time 0 lies in [0, 1e-320)
      {60, {0, -1, 1.5625, -1}, 60, 0},  // frame 60's song time is exactly 1.5625: kept
      {60, {0, -1, 0, 1.5625}, 0, 60},   // ... and left out by a span ending there
  };
  for (const Case& c : cases) {
    FakeSong song;
    FramePlan plan;
    const std::string error = planFrames(song, c.fps, c.span, false, plan);
    const std::string label = std::to_string(c.span.start) + " " + std::to_string(c.span.duration) +
                              " " + std::to_string(c.span.fromOrder) + " " +
                              std::to_string(c.span.toOrder);
    if (c.first == None) {
      EXPECT_NE(error.find("holds no frame"), std::string::npos) << label << ": " << error;
      continue;
    }
    ASSERT_EQ(error, "") << label;
    EXPECT_EQ(plan.firstKept, c.first) << label;
    if (c.end != 0) {
      EXPECT_EQ(plan.endKept, c.end) << label;
    }
  }
}

// --from 14 --to 18: the frames whose song time lies in [14, 18), and their sound.
TEST(FramePlan, SpanInOrdersKeepsTheFramesOfThoseSongTimes) {
  FakeSong song;
  FramePlan plan;
  ASSERT_EQ(planFrames(song, 60, {0, -1, 2.0, 3.5}, false, plan), "");
  ASSERT_GT(plan.endKept, plan.firstKept);
  EXPECT_GE(frameTime(plan.words[plan.firstKept]), 2.0f);
  EXPECT_LT(frameTime(plan.words[plan.firstKept - 1]), 2.0f);
  EXPECT_LT(frameTime(plan.words[plan.endKept - 1]), 3.5f);
  EXPECT_GE(frameTime(plan.words[plan.endKept]), 3.5f);
  const std::vector<int16_t> audio = plan.audio.all();
  ASSERT_EQ(audio.size(), (frameSample(plan.endKept, 60) - frameSample(plan.firstKept, 60)) * 2);
  EXPECT_EQ(audio[0], FakeSong::leftAt(frameSample(plan.firstKept, 60)));

  FramePlan toEnd;  // --from alone: to the end of the demo
  ASSERT_EQ(planFrames(song, 60, {0, -1, 19.5, -1}, false, toEnd), "");
  EXPECT_EQ(toEnd.endKept, toEnd.frameCount());
  EXPECT_GT(frameTime(toEnd.words.back()), 20.0f);

  const std::string past = planFrames(song, 60, {0, -1, 25, -1}, false, plan);
  EXPECT_NE(past.find("--from 25.000 is past the end of the demo"), std::string::npos) << past;
}

// Numbers at the edge: a duration beyond any demo is "to the end", a start beyond it is
// past the end, and neither reaches an undefined conversion.
TEST(FramePlan, HugeSecondsAreBeyondTheDemo) {
  FakeSong song;
  FramePlan plan;
  ASSERT_EQ(planFrames(song, 60, {10, 1e300}, false, plan), "");
  EXPECT_EQ(plan.endKept, plan.frameCount());
  for (double start : {1e19, 1e300, double(INFINITY)}) {
    const std::string error = planFrames(song, 60, {start, -1}, false, plan);
    EXPECT_NE(error.find("is past the end of the demo"), std::string::npos) << error;
  }
}

// The sound is kept only when an output needs it, and past a few megabytes on disk.
TEST(FramePlan, SoundKeptOnlyWhenWantedAndSpilledWhenLong) {
  FakeSong song;
  FramePlan silent;
  ASSERT_EQ(planFrames(song, 60, {}, false, silent, false), "");
  EXPECT_EQ(silent.audio.frames(), 0u);

  SoundTrack track(1000);  // spills past 1,000 frames
  const std::vector<int16_t> a(2 * 700, 7), b(2 * 700, -3);
  ASSERT_EQ(track.append(a.data(), 700), "");
  ASSERT_EQ(track.append(b.data(), 700), "");
  ASSERT_EQ(track.resize(1500), "");
  const std::vector<int16_t> all = track.all();
  ASSERT_EQ(all.size(), 3000u);
  EXPECT_EQ(all[0], 7);
  EXPECT_EQ(all[1399], 7);
  EXPECT_EQ(all[1400], -3);
  EXPECT_EQ(all[2799], -3);
  EXPECT_EQ(all[2800], 0) << "padded with silence";
}
