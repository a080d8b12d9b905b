#include "frame_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "driver/frame_pass.h"
#include "stop_signal.h"

uint64_t frameSample(uint64_t frame, int fps) {
  // round(frame * rate / fps), halves rounded up, in integers.
  const uint64_t twice = 2 * frame * CaptureSampleRate + static_cast<uint64_t>(fps);
  return twice / (2 * static_cast<uint64_t>(fps));
}

namespace {
constexpr uint64_t NoFrame = ~uint64_t(0);

// The song rendered once, from its start, in order. Only the stretch of sound the
// outputs need goes into the track; the rest is dropped as soon as it is rendered.
class RenderedSong {
 public:
  RenderedSong(SongTimeline& song, SoundTrack* track) : song_(song), track_(track) {}

  // True once sample has been rendered; false if the song ends before it. Returns
  // through error a failure to keep the sound, or an interruption.
  bool reach(uint64_t sample, std::string& error) {
    while (!ended_ && rendered_ <= sample) {
      if (stopRequested()) {
        error = InterruptedMessage;
        return false;
      }
      const size_t got = song_.render(chunk_, Chunk);
      chunkFirst_ = rendered_, chunkCount_ = got;
      keep(chunk_, rendered_, got, error);
      rendered_ += got;
      if (got < Chunk) ended_ = true;
      if (!error.empty()) return false;
    }
    return rendered_ > sample;
  }

  // The sound kept is [begin, end) of the song, once known; until then nothing is kept.
  // begin lies in the last chunk rendered (or after it), which is kept for that reason.
  void keepFrom(uint64_t begin, std::string& error) {
    begin_ = begin;
    keep(chunk_, chunkFirst_, chunkCount_, error);
  }
  void keepUntil(uint64_t end) { end_ = end; }

 private:
  void keep(const int16_t* chunk, uint64_t first, size_t count, std::string& error) {
    if (!track_ || begin_ == NoFrame) return;
    const uint64_t from = std::max(first, begin_), to = std::min(first + count, end_);
    if (from < to && error.empty())
      error = track_->append(chunk + (from - first) * 2, size_t(to - from));
  }

  static constexpr size_t Chunk = 4096;
  SongTimeline& song_;
  SoundTrack* track_;
  int16_t chunk_[Chunk * 2];
  uint64_t chunkFirst_ = 0;
  size_t chunkCount_ = 0;
  uint64_t rendered_ = 0;
  bool ended_ = false;
  uint64_t begin_ = NoFrame, end_ = NoFrame;
};

// Frame k stands at the instant k / fps and belongs to the span [start, start + duration)
// when start <= k / fps and k / fps - start < duration, compared as doubles: the same rule
// as a span in orders, which compares each frame's song time with its ends. (The
// difference, not the sum start + duration, so that a duration far smaller than start
// still holds the frame at start.) inSpan says whether the instant is far enough;
// the first frame for which it holds is found from an estimate, a step or two away.
// Times too far out for a frame index (or infinite) are NoFrame: beyond any demo.
template <typename Reached>
uint64_t firstFrameWhere(double estimate, int fps, Reached reached) {
  if (!(estimate < 1e15)) return NoFrame;
  uint64_t k = estimate > 0 ? static_cast<uint64_t>(estimate) : 0;
  while (k > 0 && reached(static_cast<double>(k - 1) / fps)) --k;
  while (!reached(static_cast<double>(k) / fps)) ++k;
  return k;
}

uint64_t firstFrameAtOrAfter(double seconds, int fps) {
  return firstFrameWhere(seconds * fps, fps, [&](double instant) { return instant >= seconds; });
}

// The first frame past the span: the first whose instant lies duration or more after start.
uint64_t firstFrameAfter(double start, double duration, int fps) {
  return firstFrameWhere((start + duration) * fps, fps,
                         [&](double instant) { return instant - start >= duration; });
}

std::string number(double value, const char* unit) {
  char text[48];
  if (std::fabs(value) < 1e9)
    std::snprintf(text, sizeof text, "%.3f%s", value, unit);
  else
    std::snprintf(text, sizeof text, "%.4g%s", value, unit);
  return text;
}

// A song that never passes order 20 (one that loops) would never end the capture.
constexpr double LongestDemoSeconds = 3600;
}  // namespace

std::string planFrames(SongTimeline& song, int fps, const CaptureSpan& span, bool wholeDemo,
                       FramePlan& plan, bool keepSound,
                       const std::function<void(uint32_t word)>& onFrame) {
  plan.fps = fps;
  plan.words.clear();
  plan.songEndedEarly = false;
  const bool byOrder = span.fromOrder >= 0 || span.toOrder >= 0;
  const double from = std::max(span.fromOrder, 0.0);
  const double to = span.toOrder < 0 ? INFINITY : span.toOrder;
  // In seconds the span is known now; in orders it is found frame by frame.
  plan.firstKept = byOrder ? NoFrame : firstFrameAtOrAfter(span.start, fps);
  plan.endKept =
      byOrder || span.duration < 0 ? NoFrame : firstFrameAfter(span.start, span.duration, fps);
  if (!byOrder && plan.endKept != NoFrame && plan.firstKept >= plan.endKept)
    return "--duration " + number(span.duration, " s") + " holds no frame at " +
           std::to_string(fps) + " fps";

  RenderedSong rendered(song, keepSound ? &plan.audio : nullptr);
  std::string error;
  if (plan.firstKept != NoFrame) rendered.keepFrom(frameSample(plan.firstKept, fps), error);
  if (plan.endKept != NoFrame) rendered.keepUntil(frameSample(plan.endKept, fps));
  for (uint64_t k = 0; wholeDemo || k < plan.endKept; ++k) {
    const uint64_t sample = frameSample(k, fps);
    if (!rendered.reach(sample, error)) {
      if (!error.empty()) return error;
      plan.songEndedEarly = true;
      break;
    }
    const uint32_t word = song.positionAt(sample);
    plan.words.push_back(word);
    if (onFrame) onFrame(word);
    const float t = frameTime(word);
    if (byOrder && plan.firstKept == NoFrame && t >= from && t < to) {
      plan.firstKept = k;
      rendered.keepFrom(sample, error);
      if (!error.empty()) return error;
    }
    if (byOrder && plan.firstKept != NoFrame && plan.endKept == NoFrame && t >= to) {
      plan.endKept = k;
      rendered.keepUntil(sample);
    }
    if (isLastPass(t)) break;
    if (static_cast<double>(k) / fps > LongestDemoSeconds)
      return "the song does not pass order 20 within an hour of playing (it loops, or is far "
             "slower than the demo)";
  }
  const uint64_t count = plan.frameCount();
  if (count == 0) return "the module holds no sound";
  if (plan.firstKept >= count) {
    const double end = frameTime(plan.words.back());  // the last song time planned
    if (!byOrder)
      return "--start " + number(span.start, " s") + " is past the end of the demo (" +
             number(static_cast<double>(count) / fps, " s") + ")";
    return span.fromOrder >= 0 && span.fromOrder > end
               ? "--from " + number(span.fromOrder, "") + " is past the end of the demo (order " +
                     number(end, "") + ")"
               : "--from " + number(from, "") + " --to " + number(to, "") + " holds no frame at " +
                     std::to_string(fps) + " fps";
  }
  plan.endKept = std::min(plan.endKept, count);
  if (keepSound) {
    // The song ran on a little past the span (its last chunk), or ended before it.
    if (!rendered.reach(frameSample(plan.endKept, fps) - 1, error) && !error.empty()) return error;
    error = plan.audio.resize(frameSample(plan.endKept, fps) - frameSample(plan.firstKept, fps));
  }
  return error;
}
