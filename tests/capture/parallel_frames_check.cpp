// ParallelFrames against the frame loop run in one thread: the same frames, bit for bit,
// on the generated pictures, over the whole song and over times that jump back and forth
// between the scenes (the title, sphere and tunnel state must follow each scene's own
// frames, whatever runs in between).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/frame_pass.h"
#include "parallel_frames.h"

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

// The address space this process has in use, in bytes.
uint64_t addressSpaceInUse() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  char line[256];
  uint64_t kilobytes = 0;
  while (status && std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmSize:", 7) == 0) kilobytes = std::strtoull(line + 7, nullptr, 10);
  if (status) std::fclose(status);
  return kilobytes * 1024;
}

// Under an address-space limit of 600 MB more than the process has, every frame of a long
// run of title and sphere frames is drawn on sixteen threads (the look-ahead alone would
// take a gigabyte, and the allocator's arenas as much again).
void drawUnderTheLimit() {
  const rlimit limit{addressSpaceInUse() + (uint64_t(600) << 20), RLIM_INFINITY};
  setrlimit(RLIMIT_AS, &limit);
  std::vector<float> times(6000, 15.0f);                                // sphere frames
  for (size_t k = 0; k < 3000; ++k) times[k] = 1.0f + float(k) / 3000;  // title frames
  ParallelFrames frames(prepared(), times, 13);
  for (size_t k = 0; k < times.size(); ++k) frames.next();
  std::exit(0);
}

TEST(ParallelFrames, DrawWithinAnAddressSpaceLimit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(drawUnderTheLimit(), ::testing::ExitedWithCode(0), "");
}

TEST(LookAhead, FitsTheProcessorsAndTheMemory) {
  constexpr uint64_t MB = 1 << 20;
  struct Case {
    MachineRoom room;
    LookAhead ahead;
  } cases[] = {
      {{15, 0}, {2048, 512, 64}},  // memory unknown
      {{15, 64000 * MB}, {2048, 512, 64}},
      {{4, 64000 * MB}, {2048, 512, 64}},
      {{3, 64000 * MB}, {512, 128, 32}},
      {{2, 64000 * MB}, {512, 128, 32}},
      {{1, 64000 * MB}, {512, 128, 32}},
      {{15, 600 * MB}, {359, 89, 11}},  // 819 frames in a third, of 4,672 wanted
      {{2, 300 * MB}, {176, 44, 11}},   // 409 of 1,184
      {{15, 1 * MB}, {8, 4, 2}},        // the least
  };
  for (const Case& c : cases) {
    const LookAhead a = lookAheadFor(c.room);
    EXPECT_EQ(a.chainFrames, c.ahead.chainFrames) << c.room.processors << " " << c.room.memoryBytes;
    EXPECT_EQ(a.poolFrames, c.ahead.poolFrames) << c.room.processors << " " << c.room.memoryBytes;
    EXPECT_EQ(a.spareFrames, c.ahead.spareFrames) << c.room.processors << " " << c.room.memoryBytes;
  }
}
}  // namespace
