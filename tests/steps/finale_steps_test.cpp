// FinaleSteps at every level against the portable entries: every field value of the light;
// colours whose channel sums carry out of every channel, without grey, with any grey table,
// with the one the frames use, and over a palette of channels up to 128 (which a vector
// composition adds bytewise) and exactly 128; the palette for every byte at levels whose
// products fall on and near whole numbers, at the ends of the vector range (0 and 1) and
// beyond it.
#include "scenes/finale/finale_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "scenes/finale/finale_composition.h"
#include "scenes/finale/finale_scene.h"
#include "scenes/finale/finale_tables.h"
#include "step_walk.h"

namespace {
constexpr int Width = 320, Height = 200;

struct Lcg {
  uint32_t state;
  uint32_t next() { return state = state * 1664525u + 1013904223u; }
};

// The same cells on every call: the first 2048 cells hold every field value of every
// channel, the rest random words; all under mask.
void fillLight(LightBuffer& b, uint32_t mask) {
  Lcg random{777};
  for (int r = 0; r < LightBuffer::UsedRows; ++r)
    for (int c = 0; c < LightBuffer::UsedColumns; ++c) {
      const uint32_t i = uint32_t(r * LightBuffer::UsedColumns + c);
      b.at(r, c) = (i < 2048 ? (i << 21) | ((2047 - i) << 10) | (i & 1023) : random.next()) & mask;
    }
}

void convertLight() {
  auto lighting = std::make_unique<Lighting>();
  buildLightTables(*lighting);
  expectSameAtEveryLevel([&] {
    fillLight(lighting->buffer, 0xFFFFFFFFu);
    convertFinaleLight(*lighting);
    return lighting->buffer.cells;
  });
}

void compose() {
  auto lighting = std::make_unique<Lighting>();
  auto pictures = std::make_unique<Pictures>();
  FinaleScene scene;
  Lcg random{12345};
  for (int i = 0; i < Width * Height; ++i) {
    pictures->naamake2[i] = uint8_t(random.next() >> 24);
    pictures->joulua[i] = uint8_t(random.next() >> 24);
  }
  for (int i = 0; i < 256; ++i) {
    scene.finalePalette[i] = random.next() & CarryGuard;
    scene.halfGreyTable[i] = random.next() & CarryGuard;
  }
  for (int grey = 0; grey < 5; ++grey) {
    SCOPED_TRACE(testing::Message() << "grey " << grey);
    if (grey == 2) buildHalfGreyTable(scene);
    if (grey == 3)
      for (int i = 0; i < 256; ++i)
        scene.finalePalette[i] = i % 8 ? random.next() & 0x7F7F7F & CarryGuard : 0x808080;
    if (grey == 4)  // one channel one over 128
      for (int i = 0; i < 256; i += 16) scene.finalePalette[i] = 0x808180 & CarryGuard;
    expectSameAtEveryLevel([&] {
      std::vector<uint32_t> screen(Width * Height, 0);
      fillLight(lighting->buffer, CarryGuard);  // channels up to 255: sums carry on
      composeFinale(lighting->buffer, scene, *pictures, grey > 0, screen.data());
      for (LightCell c : lighting->buffer.cells) EXPECT_EQ(c, 0u);
      return screen;
    });
  }
}

void palette() {
  Palette bytes{};
  for (int i = 0; i < PaletteBytes; ++i) bytes[i] = uint8_t(i * 7 % 256);
  for (double level :
       {0.0, -0.0, 0.3, 0.1, 1.0 / 3.0, 0.2999999, 1.0, std::nextafter(1.0, 2.0), 2.0, -0.001}) {
    SCOPED_TRACE(level);
    expectSameAtEveryLevel([&] {
      FinaleScene scene;
      buildFinalePalette(scene, bytes, level);
      return scene.finalePalette;
    });
  }
}

const EntryCheck FinaleChecks[] = {
    {"convertLight", convertLight},
    {"compose", compose},
    {"palette", palette},
};

TEST(FinaleSteps, EveryEntryGivesThePortableResultsAtEveryLevel) {
  walkEveryEntry<FinaleSteps>(FinaleChecks);
}
}  // namespace
