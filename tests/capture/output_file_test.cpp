// Outputs appear under their final names only when complete.
#include "output_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace {
class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir =
        fs::temp_directory_path() / ("tarn-output-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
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

namespace {
// How a test opens its output: unnamed where the file system allows, or named for a
// program that opens it by path.
struct Way {
  const char* name;
  std::string (OutputFile::*open)();
};
const Way Ways[] = {{"open", &OutputFile::open}, {"openNamed", &OutputFile::openNamed}};

std::string writeAndCommit(OutputFile& out, const Way& way, const char* text) {
  std::string error = (out.*way.open)();
  if (!error.empty()) return error;
  std::fputs(text, out.stream());
  return out.commit();
}
}  // namespace

// While it is written, an output's working file is a file of its own: never a link, never
// under a name anyone could have planted, and it leaves the folder as it was if abandoned.
TEST_F(OutputFileTest, WorkingFilesAreTheirOwnAndUnpredictable) {
  for (const Way& way : Ways) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The names earlier versions used, planted as links onto a file of the user's.
    std::ofstream(dir / "victim") << "the user's";
    for (const char* planted : {".out.bin.part", ".out.bin.tmp-0-0", ".tarn-000000000000"})
      fs::create_symlink(dir / "victim", dir / planted);
    const auto before = entries();
    std::string first, second;
    {
      OutputFile a((dir / "out.bin").string()), b((dir / "out.bin").string());
      ASSERT_EQ((a.*way.open)(), "") << way.name;
      ASSERT_EQ((b.*way.open)(), "") << way.name;  // a second run on the same output
      first = a.writePath(), second = b.writePath();
      std::fputs("abandoned", a.stream());
      std::fputs("whole", b.stream());
      for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "victim" && !fs::is_symlink(e.symlink_status())) {
          EXPECT_TRUE(fs::is_regular_file(e.symlink_status())) << way.name;
          EXPECT_EQ(fs::hard_link_count(e.path()), 1u) << way.name;
        }
      ASSERT_EQ(b.commit(), "");
    }
    if (std::string(way.name) == "openNamed") {
      EXPECT_NE(first, second) << "two runs never share a working file";
      EXPECT_EQ(fs::path(first).filename().string().size(), 18u) << first;
    }
    EXPECT_EQ(contents(dir / "victim"), "the user's") << way.name;
    EXPECT_EQ(contents(dir / "out.bin"), "whole") << way.name;
    auto after = entries();
    after.erase(std::remove(after.begin(), after.end(), "out.bin"), after.end());
    EXPECT_EQ(std::set<std::string>(after.begin(), after.end()),
              std::set<std::string>(before.begin(), before.end()))
        << way.name;
  }
}

// A final name that is a link writes the file it points to (the link stays a link);
// a link into a missing folder is named as a link. Names of 255 bytes fit, new or old.
TEST_F(OutputFileTest, LinksWriteTheirTargetAndLongNamesFit) {
  for (const Way& way : Ways) {
    fs::remove_all(dir);
    fs::create_directories(dir / "elsewhere");
    std::ofstream(dir / "elsewhere" / "target.bin") << "old";
    fs::create_symlink("elsewhere/target.bin", dir / "link.bin");
    fs::create_symlink("elsewhere/new.bin", dir / "dangling.bin");
    fs::create_symlink("missing/x.bin", dir / "nowhere.bin");
    OutputFile viaLink((dir / "link.bin").string()), dangling((dir / "dangling.bin").string());
    ASSERT_EQ(writeAndCommit(viaLink, way, "through the link"), "") << way.name;
    ASSERT_EQ(writeAndCommit(dangling, way, "made at the target"), "") << way.name;
    EXPECT_TRUE(fs::is_symlink(dir / "link.bin") && fs::is_symlink(dir / "dangling.bin"));
    EXPECT_EQ(contents(dir / "elsewhere" / "target.bin"), "through the link");
    EXPECT_EQ(contents(dir / "elsewhere" / "new.bin"), "made at the target");
    OutputFile nowhere((dir / "nowhere.bin").string());
    const std::string error = writeAndCommit(nowhere, way, "x");
    EXPECT_NE(
        error.find("it is a link to \"" + (dir / "missing" / "x.bin").string() + "\": No such"),
        std::string::npos)
        << error;

    const fs::path longName = dir / std::string(255, 'n');
    for (const char* text : {"new", "replaced"}) {
      OutputFile out(longName.string());
      ASSERT_EQ(writeAndCommit(out, way, text), "") << way.name;
      EXPECT_EQ(contents(longName), text);
    }
  }
}

// The folder moved away while the output was written, a new one made in its place:
// nothing is linked into either, nothing is left in either, and the message says why.
TEST_F(OutputFileTest, FolderMovedAwayLeavesNoWorkingFileAnywhere) {
  for (const Way& way : Ways) {
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    {
      OutputFile out((dir / "out" / "frames.raw").string());
      ASSERT_EQ((out.*way.open)(), "");
      std::fputs("gigabytes", out.stream());
      fs::rename(dir / "out", dir / "moved");
      fs::create_directories(dir / "out");
      const std::string error = out.commit();
      EXPECT_NE(error.find("was moved or removed while the capture ran"), std::string::npos)
          << error;
    }
    EXPECT_TRUE(fs::is_empty(dir / "moved")) << way.name;
    EXPECT_TRUE(fs::is_empty(dir / "out")) << way.name;
  }
}
