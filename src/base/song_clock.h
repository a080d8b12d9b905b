#pragma once
// The demo has no clock of its own: song time is the music's pattern-order position.
#include <cstdint>

#include "base/position_word.h"

// SongTime = order + row / 64 (64 rows to a pattern), with 1/256-row resolution.
double songTimeFromPosition(uint32_t positionWord);
