// The ten pictures as files: the exact layout the demo reads by fixed offsets, palettes
// designed for how each scene shows them, and the same bytes on every run.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "asset_files.h"
#include "stroke_font.h"

namespace {

using assetgen::AssetFile;
using assetgen::assetFiles;

std::vector<uint8_t> fileBytes(const std::string& name) {
  for (const AssetFile& file : assetFiles())
    if (name == file.name) return file.make();
  ADD_FAILURE() << "no asset named " << name;
  return {};
}

const uint8_t* paletteEntry(const std::vector<uint8_t>& tga, int i) { return tga.data() + 18 + 3 * i; }
uint8_t texel(const std::vector<uint8_t>& tga, int row, int col) { return tga[786 + size_t(row) * 256 + size_t(col)]; }

const char* const Pictures[] = {"qol-lumo.tga", "zeb-lumo.tga", "joulua.tga",   "code.tga",   "music.tga",
                                 "graphics.tga", "design.tga",   "naamake2.tga", "tu_uhh.tga", "tu_hhu.tga"};

TEST(PictureFiles, ListsTheTenPicturesInLoadOrderThenTheModule) {
  const std::vector<AssetFile>& files = assetFiles();
  ASSERT_EQ(files.size(), 11u);
  for (size_t i = 0; i < 10; ++i) EXPECT_STREQ(files[i].name, Pictures[i]);
  EXPECT_STREQ(files[10].name, "pakuri2.s3m");
}

TEST(PictureFiles, EveryPictureHasTheExactHeaderAndSize) {
  // No image ID, colour map of 256 24-bit entries from entry 0, uncompressed colour-mapped,
  // 320x200 at 8 bits, top-left origin.
  const std::array<uint8_t, 18> header = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 0x40, 0x01, 0xC8, 0x00, 8, 0x20};
  for (const char* name : Pictures) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> tga = fileBytes(name);
    ASSERT_EQ(tga.size(), 64786u);
    EXPECT_EQ(0, std::memcmp(tga.data(), header.data(), header.size()));
    const uint8_t* black = paletteEntry(tga, 0);
    EXPECT_EQ(black[0] | black[1] | black[2], 0) << "index 0 must be black: backgrounds and the tunnel's zero rows use it";
  }
}

TEST(PictureFiles, PicturesShownAsGreyHaveAGreyRampPalette) {
  for (const char* name : {"joulua.tga", "code.tga", "music.tga", "graphics.tga", "design.tga"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> tga = fileBytes(name);
    for (int i = 0; i < 256; ++i) {
      const uint8_t* e = paletteEntry(tga, i);
      ASSERT_TRUE(e[0] == i && e[1] == i && e[2] == i) << "entry " << i;
    }
  }
}

TEST(PictureFiles, CreditsAndLogosUseTheirWholeBrightnessRange) {
  // The title scene fades these in at a quarter of their value or less: text must reach
  // the top of the range, and the background stays at index 0.
  for (const char* name : {"qol-lumo.tga", "zeb-lumo.tga", "code.tga", "music.tga", "graphics.tga", "design.tga"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> tga = fileBytes(name);
    int brightest = 0;
    for (size_t i = 786; i < tga.size(); ++i) brightest = tga[i] > brightest ? tga[i] : brightest;
    EXPECT_GE(brightest, 240);
  }
  const std::vector<uint8_t> code = fileBytes("code.tga");
  EXPECT_EQ(code[786], 0);                 // top-left corner
  EXPECT_EQ(code[786 + 319], 0);           // top-right corner
}

TEST(PictureFiles, TunnelTexturesShareOnePaletteAndEndInTheDarkGroove) {
  const std::vector<uint8_t> wall = fileBytes("tu_uhh.tga"), gate = fileBytes("tu_hhu.tga");
  EXPECT_EQ(0, std::memcmp(paletteEntry(wall, 0), paletteEntry(gate, 0), 768))
      << "both textures are coloured by the wall's palette; viewers should agree";
  // Texel rows 250-255 are zero in the demo; the stored rows just above them must be dark
  // too, or the tile shows a hard seam where it wraps.
  for (const std::vector<uint8_t>* tile : {&wall, &gate})
    for (int row = 246; row < 250; ++row)
      for (int col = 0; col < 256; ++col) ASSERT_EQ(texel(*tile, row, col), 0) << "row " << row << " col " << col;
  // ...and the tile is not dark throughout.
  int lit = 0;
  for (int col = 0; col < 256; ++col) lit += texel(wall, 30, col) > 0;
  EXPECT_GT(lit, 128);
}

TEST(PictureFiles, GenerationIsDeterministic) {
  for (const AssetFile& file : assetFiles()) {
    SCOPED_TRACE(file.name);
    EXPECT_TRUE(file.make() == file.make());
  }
}

TEST(StrokeFont, RejectsACharacterItCannotDrawByName) {
  try {
    assetgen::layoutText("tarn#", 0, 100, 4, 0.5);
    FAIL() << "expected std::invalid_argument";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("'#'"), std::string::npos) << e.what();
  }
}

TEST(StrokeFont, CentredTextIsCentredAndScalesWithItsScale) {
  const double width = assetgen::textWidthUnits("code", 0.5);
  const std::vector<assetgen::Segment> segments = assetgen::layoutTextCentred("code", 160, 100, 10, 0.5);
  double minX = 1e9, maxX = -1e9;
  for (const assetgen::Segment& s : segments)
    for (const assetgen::Point& p : {s.a, s.b}) {
      minX = p.x < minX ? p.x : minX;
      maxX = p.x > maxX ? p.x : maxX;
    }
  // The centre lines span the text's width less the stroke radius at both ends.
  EXPECT_NEAR(minX, 160 - width * 10 / 2 + 5, 1e-9);
  EXPECT_NEAR(maxX, 160 + width * 10 / 2 - 5, 1e-9);
}

}  // namespace
