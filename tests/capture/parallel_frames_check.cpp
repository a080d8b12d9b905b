// ParallelFrames against the frame loop run in one thread: the same frames, bit for bit,
// on the generated pictures, over the whole song and over times that jump back and forth
// between the scenes (the title, sphere and tunnel state must follow each scene's own
// frames, whatever runs in between).
#include "parallel_frames.h"

#include <gtest/gtest.h>

#include <cstring>

#include "driver/frame_pass.h"

namespace {
std::vector<float> songAndJumps() {
  std::vector<float> times;
  for (int k = 0; k <= 1203; ++k) times.push_back(static_cast<float>(k / 60.0));
  for (float t : {13.99f, 9.5f, 15.25f, 3.0f, 8.004f, 19.5f, 14.0f, 11.0f, 0.5f, 16.0f})
    times.push_back(t);
  return times;
}

std::unique_ptr<Demo> prepared() {
  std::unique_ptr<Demo> demo = makeDemo();
  const std::string error = prepareDemo(*demo, TARN_RUN_DIR);
  EXPECT_EQ(error, "");
  return demo;
}

TEST(ParallelFrames, DrawTheFramesOfOneThread) {
  const std::vector<float> times = songAndJumps();
  std::unique_ptr<Demo> serial = prepared();
  for (unsigned threads : {1u, 5u}) {
    SCOPED_TRACE(threads);
    serial = prepared();
    ParallelFrames frames(prepared(), times, threads);
    for (size_t k = 0; k < times.size(); ++k) {
      runFramePass(*serial, times[k]);
      const uint32_t* parallel = frames.next();
      ASSERT_EQ(std::memcmp(parallel, serial->screenPixels(), ScreenWords * 4), 0)
          << "frame " << k << " at song time " << times[k];
    }
  }
}

TEST(ParallelFrames, StopsWithFramesUnread) {
  std::vector<float> times(4000, 15.0f);  // sphere frames, far more than a chain may hold
  for (size_t k = 0; k < 1000; ++k) times[k] = 10.0f;
  ParallelFrames frames(prepared(), times, 3);
  frames.next();
}  // the destructor stops threads that wait for room
}  // namespace
