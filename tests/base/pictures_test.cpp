// Loading the ten pictures by their fixed layout.
#include "base/pictures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// A file of the demo's layout: header bytes, palette bytes 1..768 (mod 256), pixel
// bytes by position; cut to size bytes.
std::vector<uint8_t> pictureBytes(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(18 + 768 + 64000);
  for (size_t i = 0; i < 18; ++i) bytes[i] = 0xEE;  // never read
  for (size_t i = 0; i < 768; ++i) bytes[18 + i] = uint8_t(i + 1 + seed);
  // The | 1 makes every pixel byte odd and so never zero: a zero in a loaded picture can only be a
  // byte that was not read.
  for (size_t i = 0; i < 64000; ++i) bytes[786 + i] = uint8_t((i * 7 + seed) | 1);
  // A smaller size cuts the file anywhere, even inside the palette; a larger one would be filled
  // up with 0x5A.
  bytes.resize(size, 0x5A);
  return bytes;
}

class PictureDir : public ::testing::Test {
 protected:
  // The test's name is part of the path, so the tests of this fixture do not share a directory.
  fs::path dir =
      fs::temp_directory_path() /
      ("tarn-pictures-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // loadPictures reads it. Opening truncates, so a second write to a name replaces the first.
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void writeAll() {
    // Each file gets its own seed, 16 times its index, so a picture loaded into the wrong field
    // shows up: index 1 has seed 16, index 8 has 128.
    for (int i = 0; i < PictureFileCount; ++i)
      write(PictureFileNames[i], pictureBytes(64786, uint8_t(i * 16)));
  }
};
}  // namespace

TEST_F(PictureDir, LoadsEveryPictureAndTheFourKeptPalettes) {
  writeAll();
  auto pictures = std::make_unique<Pictures>();
  ASSERT_EQ(loadPictures(*pictures, dir.string()), "");
  const std::vector<uint8_t> zeb = pictureBytes(64786, 16), tunnel = pictureBytes(64786, 128);
  EXPECT_TRUE(std::equal(pictures->zebLumo.begin(), pictures->zebLumo.end(), zeb.begin() + 786));
  EXPECT_TRUE(std::equal(pictures->zebLumoPalette.begin(), pictures->zebLumoPalette.end(),
                         zeb.begin() + 18));
  // The other kept palettes, of files 1, 8 and 9 (seeds 0, 112, 128): bytes 1 + seed on.
  const struct {
    const Palette* palette;
    uint8_t first, last;
  } kept[] = {{&pictures->qolLumoPalette, 1, 0},
              {&pictures->naamake2Palette, 113, 112},
              {&pictures->tuUhhPalette, 129, 128}};
  for (const auto& k : kept) {
    EXPECT_EQ((*k.palette)[0], k.first);
    EXPECT_EQ((*k.palette)[1], uint8_t(k.first + 1));
    // Byte 767 is 767 + 1 + seed, which is the seed again modulo 256: 112 for seed 112.
    EXPECT_EQ((*k.palette)[767], k.last);
  }
  EXPECT_TRUE(
      std::equal(pictures->tuUhh.begin(), pictures->tuUhh.begin() + 64000, tunnel.begin() + 786));
  // The texture blocks end in 1,536 bytes that stay zero.
  for (const TextureBlock* block : {&pictures->tuUhh, &pictures->tuHhu})
    for (int i = PictureBytes; i < TextureBlockBytes; ++i) ASSERT_EQ((*block)[i], 0) << i;
}

TEST_F(PictureDir, ShortFilesLeaveTheUnreadRestAsItWas) {
  writeAll();
  write("code.tga", pictureBytes(64785, 48));
  // 100 bytes end inside the palette, before the pixels at 786, so there is no pixel to read.
  write("music.tga", pictureBytes(100, 64));
  write("design.tga", {});
  auto pictures = std::make_unique<Pictures>();
  // A short file is no error: the result is the same empty string as for complete files.
  ASSERT_EQ(loadPictures(*pictures, dir.string()), "");
  EXPECT_NE(pictures->code[63998], 0);
  EXPECT_EQ(pictures->code[63999], 0);  // 64,785 bytes: the last pixel stays index 0
  for (uint8_t v : pictures->music) ASSERT_EQ(v, 0);
  for (uint8_t v : pictures->design) ASSERT_EQ(v, 0);
}

TEST_F(PictureDir, UnopenableFilesAreNamed) {
  writeAll();
  fs::remove(dir / "graphics.tga");
  auto pictures = std::make_unique<Pictures>();
  std::string error = loadPictures(*pictures, dir.string());
  EXPECT_NE(error.find("graphics.tga"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;

  // Linux lets a directory be opened for reading, so a failed open alone would not catch this
  // case.
  fs::create_directory(dir / "graphics.tga");
  error = loadPictures(*pictures, dir.string());
  EXPECT_NE(error.find("graphics.tga"), std::string::npos) << error;
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}
