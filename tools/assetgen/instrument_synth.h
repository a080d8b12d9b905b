// The module's instruments, synthesised from scratch.
//
// Pitched instruments repeat every 128 samples at their C4 speed of 33,488 Hz (C4 is
// 261.63 Hz), built from whole harmonics, so their loops close without a click and every
// sine is an exact table entry. Drums are rendered at 32,000 Hz and played at C-4.
#pragma once

#include "s3m_format.h"

namespace assetgen {

S3mSample synthKick();
S3mSample synthSnare();
S3mSample synthClosedHat();
S3mSample synthOpenHat();
S3mSample synthCrash();
S3mSample synthRiser();       // noise swelling over half a pattern, for builds
S3mSample synthBassPluck();   // bright plucked saw for driving eighths
S3mSample synthSubBass();     // looped round bass for long notes
S3mSample synthLead();        // looped, two slightly detuned voices
S3mSample synthPad();         // looped, five detuned soft saws with a slow attack
S3mSample synthBell();        // decaying FM bell for arpeggios

}  // namespace assetgen
