// The progress log and its time stamps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
    EXPECT_TRUE(first.size() > line.size() &&
                first.compare(first.size() - line.size(), line.size(), line) == 0)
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

// Whatever stands at the log's name, the demo never writes through it onto another file:
// a link (symbolic, dangling, or a second name of a file) is replaced by a fresh log and
// the file it led to keeps its bytes; a FIFO with no reader is not waited for.
TEST_F(LogFixture, NeverWritesThroughALink) {
  const fs::path victim = path.string() + ".victim";
  struct Case {
    const char* name;
    void (*plant)(const fs::path& at, const fs::path& victim);
    const char* notice;  // "" when none is expected
  } cases[] = {
      {"symbolic link", [](const fs::path& at, const fs::path& v) { fs::create_symlink(v, at); },
       "was a link to"},
      {"dangling link",
       [](const fs::path& at, const fs::path& v) {
         fs::remove(v);
         fs::create_symlink(v, at);
       },
       "was a link to"},
      {"hard link", [](const fs::path& at, const fs::path& v) { fs::create_hard_link(v, at); },
       "was a second name (a hard link) of another file"},
      {"FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
       ""},
  };
  for (const Case& c : cases) {
    fs::remove(path);
    std::ofstream(victim) << "the user's own file\n";
    c.plant(path, victim);
    const bool fifo = fs::is_fifo(fs::symlink_status(path));
    {
      DemoLog log(path.string().c_str());  // a FIFO would block here if waited for
      EXPECT_NE(log.notice().find(c.notice), std::string::npos) << c.name << ": " << log.notice();
      EXPECT_EQ(log.isOpen(), !fifo) << c.name;
      log.write("a line\n");
    }
    if (fs::exists(victim)) {
      EXPECT_EQ(readFile(victim), "the user's own file\n") << c.name;
    }
    if (!fifo) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << c.name;
      EXPECT_EQ(fs::hard_link_count(path), 1u) << c.name;
      EXPECT_EQ(readFile(path), "logfile starts.\na line\nevery logfile,sadly,ends.\n") << c.name;
    }
  }
  fs::remove(victim);
}

// Two demos in one folder: the second says the log is in use and keeps none; the first
// one's log stays whole, to its closing line.
TEST_F(LogFixture, SecondRunInTheFolderKeepsNoLogAndSaysSo) {
  {
    DemoLog first(path.string().c_str());
    first.write("first run\n");
    {
      DemoLog second(path.string().c_str());
      EXPECT_FALSE(second.isOpen());
      EXPECT_NE(second.notice().find("is in use by another run of the demo"), std::string::npos)
          << second.notice();
      second.write("second run\n");
    }
    first.write("still the first\n");
  }
  EXPECT_EQ(readFile(path),
            "logfile starts.\nfirst run\nstill the first\nevery logfile,sadly,ends.\n");
  DemoLog later(path.string().c_str());  // once the first has ended, the log is free
  EXPECT_TRUE(later.isOpen());
  EXPECT_EQ(later.notice(), "");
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
