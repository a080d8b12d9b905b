// The demo's music, "pakuri2.s3m": an A-minor piece at 125 BPM (speed 6, tempo 125,
// 7.68 s per 64-row pattern) whose sections follow the scenes, one pattern per order:
//   0-1   intro under the first logo: pad swelling in, sparse bells, a riser
//   2-7   build through the credits: half-time beat, then four-to-the-floor, lead preview,
//         snare roll and riser into
//   8-13  the drop (crash on order 8 row 0, the white flash) and the driving tunnel section
//   14-17 the spheres: spacious pads, bells and a slow melody, a soft beat returning
//   18    closing: the main theme once more
//   19    the cadence, and the final chord on row 32, faded out before the order ends
//   20    one silent row: the position passes order 20 (where the demo ends), then the
//         song ends
#pragma once

#include <cstdint>
#include <vector>

#include "s3m_format.h"

namespace assetgen {

constexpr int SongOrders = 21;  // the last one row long

S3mSong composeSong();
std::vector<uint8_t> makeModuleFile();

}  // namespace assetgen
