// TitleSteps at every level against the portable entries: two feedback passes over fields
// whose samples lie in the same chunk of cells before them, exactly on themselves or a
// whole chunk back, with noise tables of the usual form and of any form; the brightness and
// faded tables for every value and awkward factors (products on and just below whole
// levels, negative, not finite); the composition for every channel value, with and without
// a picture.
#include "scenes/title/title_steps.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../title/title_fixture.h"
#include "scenes/title/title_frame_steps.h"
#include "step_walk.h"

namespace {
void feedback() {
  auto scene = makeTitleScene();
  buildWarpTable(*scene);
  Random15 fill;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      visibleCell(*scene, x, y) =
          static_cast<PackedColor>(fill.next() << 15 | fill.next()) & PackedColorMask;
      // Bands of rows that sample 1 to 20 columns to the left, nearby in any direction,
      // exactly themselves, or exactly one chunk of 16 cells to the left.
      if (y % 6 == 0) pointAt(*scene, x, y, x - 160 - 1 - (x + y) % 20, y - 100);
      if (y % 6 == 1)
        pointAt(*scene, x, y, x - 160 + fill.next() % 5 - 2, y - 100 + fill.next() % 3 - 1);
      if (y % 6 == 2) pointAt(*scene, x, y, x - 160, y - 100);
      if (y % 6 == 3) pointAt(*scene, x, y, x - 160 - 16, y - 100);
    }
  }
  for (int i = 0; i < 256; ++i) scene->wobble[i] = fill.next() % 64 - 32;
  const auto start = std::make_unique<TitleScene>(*scene);
  NoiseTable oneField, anyForm;
  for (int i = 0; i < 256; ++i) {
    oneField[i] = static_cast<PackedColor>(fill.next() % 15) << 10;
    anyForm[i] =
        static_cast<PackedColor>(fill.next()) << 17 | static_cast<PackedColor>(fill.next());
  }
  for (const NoiseTable& noise : {oneField, anyForm}) {
    expectSameAtEveryLevel([&] {
      *scene = *start;
      scene->noise = noise;
      Random15 random = generatorWithNextKind(1);
      for (int pass = 0; pass < 2; ++pass) feedbackPass(*scene, random);
      return std::make_pair(random.state, scene->field);
    });
  }
}

std::vector<float> factors() {
  std::vector<float> b = awkwardFactors();
  b.insert(b.end(), {0.5f, 255.5f / 1023, 0.25f});  // products exactly at 255.5 and 255.75
  return b;
}

void brightness() {
  for (float b : factors()) {
    SCOPED_TRACE(b);
    expectSameAtEveryLevel([&] {
      BrightnessTable table;
      buildBrightnessTable(table, b);
      return table.level;
    });
  }
}

void fadedPalette() {
  auto pictures = std::make_unique<Pictures>();
  for (int i = 0; i < PaletteBytes; ++i)
    pictures->zebLumoPalette[i] = static_cast<uint8_t>(i * 37 + i / 3);
  pictures->zebLumoPalette[5] = 255;
  pictures->zebLumoPalette[9] = 0;
  for (float b : factors()) {
    SCOPED_TRACE(b);
    TitlePicture logo = titlePictureAt(*pictures, 0.5f), credit = titlePictureAt(*pictures, 3.5f);
    logo.fade = credit.fade = b;
    expectSameAtEveryLevel([&] {
      std::vector<uint8_t> bytes;
      for (const TitlePicture& shown : {logo, credit}) {
        FadedPalette faded;
        buildFadedPalette(faded, shown);
        for (const auto* channel : {&faded.red, &faded.green, &faded.blue})
          bytes.insert(bytes.end(), channel->begin(), channel->end());
      }
      return bytes;
    });
  }
}

// The screen equals the table's levels, for every channel value 0..1023: the first half
// of the field holds channels 0..255 (as feedbackPass leaves them), a few cells with bit 8
// or 9 of one channel set; the second half any 10-bit channels and top bits.
void compose() {
  auto scene = makeTitleScene();
  auto pictures = std::make_unique<Pictures>();
  for (int k = 0; k < ScreenWords; ++k) {
    const int n = k / 997;
    const uint32_t beyond = k % 997 == 0 ? 256u << (n % 2) << (10 * (n % 3)) : 0;
    scene->field[FeedbackFirstVisibleRow * ScreenWidth + k] =
        k < ScreenWords / 2
            ? packed(k % 256, (k * 7 + 85) % 256, (k / 3 + 170) % 256) | beyond
            : packed(k % 1024, (k + 341) % 1024, (k / 3 + 682) % 1024) | uint32_t(k) << 30;
    pictures->zebLumo[k] = static_cast<uint8_t>(k * 7 + k / 320);
  }
  for (int i = 0; i < 768; ++i) pictures->zebLumoPalette[i] = static_cast<uint8_t>(i * 37 + 11);
  const TitlePicture none{};
  const TitlePicture logo = titlePictureAt(*pictures, 0.5f);  // fade 1: sums up to 510
  {
    AtLevel portable(SimdLevel::Portable);  // the tables as the reference builds them
    buildFadedPalette(scene->faded, logo);
  }
  for (const TitlePicture& shown : {none, logo})
    for (float b : factors()) {
      SCOPED_TRACE(testing::Message() << "b " << b << (shown.picture ? " logo" : ""));
      {
        AtLevel portable(SimdLevel::Portable);
        buildBrightnessTable(scene->brightness, b);
      }
      const uint8_t* level = scene->brightness.level.data();
      expectSameAtEveryLevel([&] {
        std::vector<uint32_t> screen(ScreenWords, 0xDEADBEEF);
        composeTitle(*scene, shown, screen.data());
        for (int k = 0; k < ScreenWords; ++k) {
          const PackedColor c = scene->field[FeedbackFirstVisibleRow * ScreenWidth + k];
          uint32_t red = c >> 20, green = c >> 10 & 1023, blue = c & 1023;
          if (shown.kind != TitlePictureKind::None) {
            const uint8_t p = pictures->zebLumo[k];
            red += scene->faded.red[p], green += scene->faded.green[p],
                blue += scene->faded.blue[p];
          }
          const uint32_t expected = uint32_t(level[red & 1023]) << 16 |
                                    uint32_t(level[green & 1023]) << 8 | level[blue & 1023];
          if (screen[k] != expected) {
            ADD_FAILURE() << "pixel " << k << ": " << screen[k] << ", the table gives " << expected;
            break;
          }
        }
        return screen;
      });
    }
}

const EntryCheck TitleChecks[] = {
    {"feedback", feedback},
    {"compose", compose},
    {"brightness", brightness},
    {"fadedPalette", fadedPalette},
};

TEST(TitleSteps, EveryEntryGivesThePortableResultsAtEveryLevel) {
  walkEveryEntry<TitleSteps>(TitleChecks);
}
}  // namespace
