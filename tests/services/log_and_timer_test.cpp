// The progress log and its time stamps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/services.h"

namespace fs = std::filesystem;

namespace {
std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A timer whose reading the test chooses: the log only asks for seconds().
struct LogFixture : ::testing::Test {
  fs::path path = fs::temp_directory_path() / "tarn-log-test.log";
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
    log.write("first %s %d line\n");  // verbatim, never a format
    log.write(nullptr);               // nothing, not even a prefix
    theTimer = nullptr;
    log.write("no timer\n");
    // Flushed per line: on disk before the log closes.
    EXPECT_EQ(readFile(path).substr(0, 16), "logfile starts.\n");
  }
  const std::string text = readFile(path);
  const std::regex expected(
      "logfile starts\\.\n\\[[ 0-9]\\.[0-9]{4}\\] first %s %d line\nno timer\n"
      "every logfile,sadly,ends\\.\n");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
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
  double later = first;
  while (later <= first) later = timer.seconds();
  EXPECT_GT(later, first);
}
