// The feedback pass in vector lanes, written once over the integer lane operations of
// pixel/int_lanes_*.h: include one of those in a namespace, then this file (deliberately
// without an include guard: it is compiled once per width). Each row's sample offsets and
// noise words come first: the offsets IntWidth columns a step, the draws 4 IntWidth at a time
// from generator lanes (lane k holds the state k + 1 draws on, and a step moves every lane
// 4 IntWidth = D draws on: state * A^D + C (A^(D-1) + ... + 1), mod 2^32, the numbers the
// draws one by one give). A chunk of IntWidth cells is then read, averaged and stored at once.
// That is the in-place order exactly unless a cell samples one that an earlier cell of
// the same chunk writes (its sample lies in the chunk, before it): such cells are done
// again, one by one in order, from the final values.

TARN_LANES_TARGET void feedback(TitleScene& scene, Random15& random) {
  PackedColor* field = scene.field.data();
  const PackedColor* centre = field + FeedbackCentreCell;
  const int32_t* wobble = scene.wobble.data();
  alignas(64) int32_t columnWobble[ScreenWidth];
  for (int column = 0; column < ScreenWidth; ++column) columnWobble[column] = wobble[column & 255];
  alignas(64) int32_t offset[ScreenWidth];
  alignas(64) PackedColor noiseOf[ScreenWidth];
  alignas(64) int32_t drawn[ScreenWidth / 2];
  static_assert(sizeof(WarpEntry) == 4, "a warp entry is one 32-bit word, u in its low half");

  // Chains vectors of generator lanes: lane j of vector v holds the state v IntWidth + j + 1
  // draws on (independent chains, so that the multiplications' latency overlaps).
  constexpr int Chains = 4, Draws = Chains * IntWidth;
  static_assert(ScreenWidth / 2 % Draws == 0, "whole steps of draws per row");
  alignas(64) uint32_t power[Draws], sum[Draws];
  uint32_t an = 1, cn = 0;
  for (int j = 0; j < Draws; ++j) {
    an *= 214013u;
    cn = cn * 214013u + 2531011u;
    power[j] = an, sum[j] = cn;
  }
  Ints state[Chains];
  for (int v = 0; v < Chains; ++v)
    state[v] = plus(times(loadInts(power + v * IntWidth), splat(int32_t(random.state))),
                    loadInts(sum + v * IntWidth));
  const Ints multiplier = splat(int32_t(an)), increment = splat(int32_t(cn));
  uint32_t lastState = random.state;

  const Ints lane = countUp(), mask = splat(int32_t(PackedColorMask));
  for (int y = 0; y < ScreenHeight; ++y) {
    const Ints h = splat(wobble[y & 255]);  // horizontal displacement of the whole row
    const WarpEntry* warp = scene.warp.data() + y * ScreenWidth;
    for (int column = 0; column < ScreenWidth; column += IntWidth) {
      const Ints entry = loadInts(warp + column);
      const Ints u = shiftedRightSigned<16>(shiftedLeft<16>(entry));
      const Ints v = shiftedRightSigned<16>(entry);
      const Ints dy = shiftedRightSigned<6>(plus(v, loadInts(columnWobble + column)));
      const Ints dx = shiftedRightSigned<6>(plus(u, h));
      storeInts(offset + column, plus(times(dy, splat(ScreenWidth)), dx));
    }
    for (int k = 0; k < ScreenWidth / 2; k += Draws) {  // one draw per pixel pair
      lastState = lastLane(state[Chains - 1]);  // the step's last draw
      for (int v = 0; v < Chains; ++v) {
        storeInts(drawn + k + v * IntWidth, andBits(shiftedRight<16>(state[v]), splat(255)));
        state[v] = plus(times(state[v], multiplier), increment);
      }
    }
    for (int k = 0; k < ScreenWidth / 2; ++k) noiseOf[2 * k] = noiseOf[2 * k + 1] = scene.noise[drawn[k]];

    const int ownStart = (FeedbackFirstVisibleRow + y) * ScreenWidth;
    PackedColor* own = field + ownStart;
    for (int x = 0; x < ScreenWidth; x += IntWidth) {
      // Where each sample lies from the chunk's first cell: lanes j with 0 <= it < j are late.
      const Ints fromChunk = plus(loadInts(offset + x), splat(FeedbackCentreCell - ownStart - x));
      const unsigned late =
          laneBits(lessThan(fromChunk, lane)) & ~laneBits(lessThan(fromChunk, noInts()));
      const Ints sample = loadedAt(centre, offset + x);
      const Ints old = loadInts(own + x);
      const Ints total = plus(plus(sample, loadInts(noiseOf + x)), plus(old, plus(old, old)));
      storeInts(own + x, andBits(shiftedRight<2>(total), mask));
      if (late) {
        alignas(64) PackedColor before[IntWidth];
        storeInts(before, old);
        for (unsigned m = late; m; m &= m - 1) {
          const int j = __builtin_ctz(m);
          own[x + j] = packedAverage(centre[offset[x + j]], before[j], noiseOf[x + j]);
        }
      }
    }
  }
  random.state = lastState;
}
