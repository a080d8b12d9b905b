#pragma once
// A plain RIFF WAVE file: PCM, 16-bit, stereo, 44,100 Hz.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "sound_track.h"

// Writes the header and the interleaved samples; false on a write error or a sound too
// long for the format's 32-bit sizes.
bool writeWav(FILE* out, const SoundTrack& sound);
