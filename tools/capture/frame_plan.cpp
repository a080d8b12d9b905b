#include "frame_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "driver/frame_pass.h"

uint64_t frameSample(uint64_t frame, int fps) {
  // round(frame * rate / fps), halves rounded up, in integers.
  const uint64_t twice = 2 * frame * CaptureSampleRate + static_cast<uint64_t>(fps);
  return twice / (2 * static_cast<uint64_t>(fps));
}

namespace {
// The song is rendered once, from its start, and kept: the frames need its positions and
// the outputs the sound of their span.
class RenderedSong {
 public:
  explicit RenderedSong(SongTimeline& song) : song_(song) {}

  // True once sample has been rendered; false if the song ends before it.
  bool reach(uint64_t sample) {
    constexpr size_t Chunk = 4096;
    while (!ended_ && rendered_ <= sample) {
      audio_.resize((rendered_ + Chunk) * 2);
      const size_t got = song_.render(audio_.data() + rendered_ * 2, Chunk);
      rendered_ += got;
      audio_.resize(rendered_ * 2);
      if (got < Chunk) ended_ = true;
    }
    return rendered_ > sample;
  }

  // Samples [begin, end), silence past the end of the song.
  std::vector<int16_t> slice(uint64_t begin, uint64_t end) {
    if (end > begin) reach(end - 1);
    std::vector<int16_t> out((end - begin) * 2, 0);
    for (uint64_t s = begin; s < end && s < rendered_; ++s) {
      out[(s - begin) * 2] = audio_[s * 2];
      out[(s - begin) * 2 + 1] = audio_[s * 2 + 1];
    }
    return out;
  }

 private:
  SongTimeline& song_;
  std::vector<int16_t> audio_;
  uint64_t rendered_ = 0;
  bool ended_ = false;
};

// Seconds as a frame index, rounded up: frame k belongs to [start, end) when
// start <= k / fps < end. The small allowance keeps 1.0 s at 60 fps at frame 60.
uint64_t firstFrameAtOrAfter(double seconds, int fps) {
  const double frames = std::ceil(seconds * fps - 1e-6);
  return frames <= 0 ? 0 : static_cast<uint64_t>(frames);
}

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", s);
  return text;
}

// A song that never passes order 20 (one that loops) would never end the capture.
constexpr double LongestDemoSeconds = 3600;
}  // namespace

std::string planFrames(SongTimeline& song, int fps, const CaptureSpan& span, bool wholeDemo,
                       FramePlan& plan, const std::function<void(uint32_t word)>& onFrame) {
  plan = FramePlan{};
  plan.fps = fps;
  plan.firstKept = firstFrameAtOrAfter(span.start, fps);
  plan.endKept = span.duration < 0 ? ~uint64_t(0) : firstFrameAtOrAfter(span.start + span.duration, fps);
  if (plan.firstKept >= plan.endKept)
    return "--duration " + seconds(span.duration) + " holds no frame at " + std::to_string(fps) +
           " fps";

  RenderedSong rendered(song);
  for (uint64_t k = 0; wholeDemo || k < plan.endKept; ++k) {
    const uint64_t sample = frameSample(k, fps);
    if (!rendered.reach(sample)) {
      plan.songEndedEarly = true;
      break;
    }
    const uint32_t word = song.positionAt(sample);
    plan.words.push_back(word);
    if (onFrame) onFrame(word);
    if (isLastPass(frameTime(word))) break;
    if (static_cast<double>(k) / fps > LongestDemoSeconds)
      return "the song does not pass order 20 within an hour; is it looping?";
  }
  const uint64_t count = plan.frameCount();
  if (count == 0) return "the module holds no sound";
  if (plan.firstKept >= count)
    return "--start " + seconds(span.start) + " is past the end of the demo (" +
           seconds(static_cast<double>(count) / fps) + ")";
  plan.endKept = std::min(plan.endKept, count);
  plan.audio = rendered.slice(frameSample(plan.firstKept, fps), frameSample(plan.endKept, fps));
  return {};
}
