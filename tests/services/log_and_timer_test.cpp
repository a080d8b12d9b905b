// The progress log and its time stamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/services.h"

namespace fs = std::filesystem;

namespace {
std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A timer whose reading the test chooses: the log only asks for seconds(). Each test
// (a process of its own under ctest, run side by side) writes its own log file.
struct LogFixture : ::testing::Test {
  fs::path path = fs::temp_directory_path() /
                  ("tarn-log-test-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
  void TearDown() override {
    theTimer = nullptr;
    fs::remove(path);
  }
};
}  // namespace

TEST_F(LogFixture, LinesPrefixesAndClosing) {
  PrecisionTimer timer;
  theTimer = &timer;
  {
    DemoLog log(path.string().c_str());
    ASSERT_TRUE(log.isOpen());
    EXPECT_EQ(readFile(path), "logfile starts.\n");  // each line on disk at once
    log.write("first %s %d line\n");                 // verbatim, never a format
    const std::string first = readFile(path);
    const std::string line = "] first %s %d line\n";
    EXPECT_TRUE(first.size() > line.size() && first.compare(first.size() - line.size(), line.size(), line) == 0)
        << first;
    log.write(nullptr);  // nothing, not even a prefix
    EXPECT_EQ(readFile(path), first);
    theTimer = nullptr;
    log.write("no timer\n");
    EXPECT_EQ(readFile(path), first + "no timer\n");
  }
  // Checked by hand, not with <regex>: GCC 12's std::regex trips -Wmaybe-uninitialized
  // under the sanitizer flags, which breaks the asan build.
  const std::string text = readFile(path);
  const std::string head = "logfile starts.\n[";
  const std::string tail = "] first %s %d line\nno timer\nevery logfile,sadly,ends.\n";
  ASSERT_EQ(text.size(), head.size() + 6 + tail.size()) << text;
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  const std::string stamp = text.substr(head.size(), 6);  // "%6.4f" below 10 seconds
  EXPECT_TRUE((stamp[0] == ' ' || std::isdigit(static_cast<unsigned char>(stamp[0]))) &&
              stamp[1] == '.' && std::all_of(stamp.begin() + 2, stamp.end(), ::isdigit))
      << stamp;
}

TEST_F(LogFixture, RewrittenOnEveryRun) {
  { DemoLog(path.string().c_str()).write("old run\n"); }
  { DemoLog log(path.string().c_str()); }
  EXPECT_EQ(readFile(path), "logfile starts.\nevery logfile,sadly,ends.\n");
}

TEST_F(LogFixture, UnopenableFileWritesNothing) {
  DemoLog log((fs::temp_directory_path() / "no-such-dir" / "tarn.log").string().c_str());
  EXPECT_FALSE(log.isOpen());
  log.write("ignored\n");  // must not crash
}

TEST(PrecisionTimer, StartsNearZeroAndGrows) {
  PrecisionTimer timer;
  const double first = timer.seconds();
  EXPECT_GE(first, 0.0);
  EXPECT_LT(first, 0.5);
  // Bounded: a timer that never moves fails here instead of hanging.
  double later = first;
  for (long reads = 0; later <= first && reads < 100000000; ++reads) later = timer.seconds();
  EXPECT_GT(later, first);
}
