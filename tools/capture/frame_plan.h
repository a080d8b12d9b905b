#pragma once
// The timing of a capture, worked out from the music before any frame is drawn: frame k
// stands at the instant k / fps, and its song time is the position of the sound at
// sample round(k * 44,100 / fps). The demo ends after the first frame past order 20.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "song_timeline.h"
#include "sound_track.h"

// The sample at which frame k stands.
uint64_t frameSample(uint64_t frame, int fps);

// The frames to write out, in seconds or in song time (not both); frames before the
// span are still drawn. A negative value is not given.
struct CaptureSpan {
  double start = 0;       // seconds
  double duration = -1;   // seconds; negative (or beyond the demo): to the end
  double fromOrder = -1;  // the frames whose song time t satisfies from <= t < to
  double toOrder = -1;
};

struct FramePlan {
  int fps = 60;
  std::vector<uint32_t> words;  // position word of every frame planned, from frame 0
  uint64_t firstKept = 0;       // the frames [firstKept, endKept) go to the outputs
  uint64_t endKept = 0;
  bool songEndedEarly = false;  // the module ran out before passing order 20
  // When asked for: the sound from the instant of frame firstKept to that of frame
  // endKept (silence past the end of the song).
  SoundTrack audio;

  uint64_t frameCount() const { return words.size(); }
  bool kept(uint64_t frame) const { return frame >= firstKept && frame < endKept; }
};

// Renders the song as far as the frames need and fills plan: to the end of the span, or
// to the end of the demo when wholeDemo is set; the span's sound is kept only when
// keepSound is set. Returns an empty string, a message (a span that holds no frame of
// the demo), or InterruptedMessage. onFrame, when given, gets each frame's position
// word as soon as it is known, so that drawing can start before the plan is complete.
std::string planFrames(SongTimeline& song, int fps, const CaptureSpan& span, bool wholeDemo,
                       FramePlan& plan, bool keepSound = true,
                       const std::function<void(uint32_t word)>& onFrame = nullptr);
