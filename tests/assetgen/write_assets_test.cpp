// tarn-assetgen's writing of the whole working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "asset_files.h"

namespace {

namespace fs = std::filesystem;

class WriteAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own name is part of the path, so the two tests never work in the same tree.
    root = fs::temp_directory_path() / ("tarn-assetgen-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers under the same name go first, so a file found later was written by this test.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(WriteAssets, CreatesMissingDirectoriesAndWritesEveryFile) {
  // Neither "nested" nor "run" exists yet, so two levels have to be created. An empty string
  // returned means success.
  const fs::path dir = root / "nested" / "run";
  ASSERT_EQ(assetgen::writeAssets(dir.string()), "");
  for (const assetgen::AssetFile& file : assetgen::assetFiles()) {
    SCOPED_TRACE(file.name);
    std::ifstream in(dir / file.name, std::ios::binary);
    const std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(onDisk == file.make());
  }
}

TEST_F(WriteAssets, ReportsADirectoryThatCannotBeCreated) {
  // A regular file stands where a parent directory is needed, so "run" cannot be created beneath
  // it, whatever the user's permissions.
  const fs::path blocker = root / "plain-file";
  std::ofstream(blocker) << "not a directory";
  const std::string error = assetgen::writeAssets((blocker / "run").string());
  EXPECT_NE(error.find((blocker / "run").string()), std::string::npos) << error;
}

}  // namespace
