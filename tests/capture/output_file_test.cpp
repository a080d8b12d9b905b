// Outputs appear under their final names only when complete.
#include "output_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {
// Gives each test an empty directory of its own. The process id and the test's name keep test
// programs running at the same time apart.
class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tarn-output-" + std::to_string(getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process id may have left; a missing directory
    // is no error here.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    // The iterator's order is unspecified, so comparing the result with a list is sound only for
    // one name at most.
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }
  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir;
};
}  // namespace

TEST_F(OutputFileTest, CommitReplacesTheFinalNameAtOnce) {
  const fs::path target = dir / "out.bin";
  std::ofstream(target) << "old";
  {
    // The inner block destroys the output before the directory is listed, so a leftover temporary
    // file would show up in entries().
    OutputFile out(target.string());
    ASSERT_EQ(out.open(), "");
    std::fputs("new contents", out.stream());
    // Without the flush the text could still sit in the stream's buffer, and the next check would
    // pass even if the stream wrote straight to the final name.
    std::fflush(out.stream());
    EXPECT_EQ(contents(target), "old") << "the final name changes only on commit";
    ASSERT_EQ(out.commit(), "");
  }
  EXPECT_EQ(contents(target), "new contents");
  EXPECT_EQ(entries(), std::vector<std::string>{"out.bin"});
}

TEST_F(OutputFileTest, AbandonedOutputLeavesNothingBehind) {
  {
    OutputFile out((dir / "out.bin").string());
    ASSERT_EQ(out.open(), "");
    std::fputs("half", out.stream());
  }
  {
    OutputFile reserved((dir / "video.mp4").string());
    ASSERT_EQ(reserved.reserve(), "");
    // Shows that reserve() really made a file, so the empty directory below proves that the
    // destructor removed it.
    EXPECT_TRUE(fs::exists(reserved.writePath()));
  }
  EXPECT_TRUE(entries().empty());
}

TEST_F(OutputFileTest, UnwritablePlacesAreNamed) {
  const std::string missing = (dir / "no-such-dir" / "out.bin").string();
  OutputFile inMissingDir(missing);
  EXPECT_EQ(inMissingDir.open(), "cannot write \"" + missing + "\": No such file or directory");
  OutputFile onADirectory(dir.string());
  EXPECT_EQ(onADirectory.open(), "cannot write \"" + dir.string() + "\": it is a directory");
}

TEST_F(OutputFileTest, DevicesAreWrittenDirectly) {
  OutputFile stream("/dev/null");
  ASSERT_EQ(stream.open(), "");
  EXPECT_EQ(stream.writePath(), "/dev/null");
  EXPECT_EQ(stream.commit(), "");
  // A program that needs a real file gets one elsewhere, copied onto the device at the end.
  OutputFile reserved("/dev/null");
  ASSERT_EQ(reserved.reserve(), "");
  EXPECT_NE(reserved.writePath(), "/dev/null");
  // The temporary ofstream closes at the end of this statement, so the bytes are in the file
  // before commit() copies them.
  std::ofstream(reserved.writePath()) << "encoded";
  EXPECT_EQ(reserved.commit(), "");
  // Fails if a commit replaced the device with a regular file, as renaming a temporary file over
  // it would.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}
