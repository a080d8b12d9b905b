// convertTunnelLight in vector lanes, written once over the integer lane operations of
// pixel/int_lanes_avx512.h or pixel/int_lanes_avx2.h: include one of those in a namespace,
// then this file (deliberately without an include guard: it is compiled once per width).
// A cell row's cells go IntWidth at a time, four blocks' cells side by side for AVX-512,
// two for AVX2, one block's four cells to each 128-bit part.

// The light tables fillLightTables builds, worked out instead of looked up (table
// gathers cost about as much as the scalar loads): level(n) = n - 4 clamped to 0..127,
// red[i] = level(i / 4) << 16, green[i] = level(i / 4) << 8, blue[i] = level(i / 2).
TARN_LANES Ints lightLevel(Ints n) {
  return lower(higher(minus(n, splat(4)), noInts()), splat(127));
}

TARN_LANES Ints convertCells(Ints c) {
  const Ints red = lightLevel(shiftedRight<23>(c));
  const Ints green = lightLevel(andBits(shiftedRight<12>(c), splat(511)));
  const Ints blue = lightLevel(andBits(shiftedRight<1>(c), splat(511)));
  return plus(plus(shiftedLeft<16>(red), shiftedLeft<8>(green)), blue);
}

// True when every entry convertLightCell can read equals the worked-out value.
TARN_LANES bool tablesAreStandard(const LightTables& t) {
  Ints differ = noInts();
  for (int i = 0; i < 2048; i += IntWidth) {
    const Ints n = plus(splat(i), countUp());
    const Ints quarter = lightLevel(shiftedRight<2>(n));
    differ = orBits(differ, xorBits(loadInts(&t.red[i]), shiftedLeft<16>(quarter)));
    differ = orBits(differ, xorBits(loadInts(&t.green[i]), shiftedLeft<8>(quarter)));
    if (i < 1024)
      differ = orBits(differ, xorBits(loadInts(&t.blue[i]), lightLevel(shiftedRight<1>(n))));
  }
  return allZero(differ);
}

TARN_LANES_TARGET bool convertTunnelLight(Lighting& lighting, BlockLightMask& mask) {
  if (!tablesAreStandard(lighting.tables)) return false;
  constexpr int Chunks = LightBuffer::UsedColumns / IntWidth;
  constexpr int BlocksPerChunk = IntWidth / 4;
  for (int bi = 0; bi < TunnelBlockRows; ++bi) {
    Ints any[Chunks];
    for (int c = 0; c < Chunks; ++c) any[c] = noInts();
    for (int r = 0; r < 4; ++r) {
      LightCell* row = &lighting.buffer.at(4 * bi + r, 0);
      for (int c = 0; c < Chunks; ++c) {
        const Ints out = convertCells(loadInts(row + IntWidth * c));
        storeInts(row + IntWidth * c, out);
        any[c] = orBits(any[c], out);
      }
    }
    // OR of each block's four cells, then of their bytes 0..2.
    for (int c = 0; c < Chunks; ++c) {
      Ints a = orBits(any[c], halvesSwapped(any[c]));
      a = orBits(a, neighboursSwapped(a));
      a = orBits(orBits(a, shiftedRight<8>(a)), shiftedRight<16>(a));
      a = andBits(a, splat(0xFF));
      storeQuarterFirsts(&mask[bi * TunnelBlockColumns + BlocksPerChunk * c], a);
    }
  }
  return true;
}

// The table's entry at this width: tables other than the standard ones go to the
// portable entry.
TARN_LANES_TARGET void convertLight(Lighting& lighting, BlockLightMask& mask) {
  if (!convertTunnelLight(lighting, mask)) convertLightPortable(lighting, mask);
}
