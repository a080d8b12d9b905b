#include "song_map.h"

#include <algorithm>
#include <cmath>

#include "driver/frame_pass.h"

namespace {
constexpr const char* ModuleFileName = "pakuri2.s3m";
constexpr size_t SliceSamples = ModuleStream::SampleRate;  // a second of the song a slice
}  // namespace

bool SongMap::buildSome() {
  if (complete_) return true;
  if (!started_) {
    started_ = true;
    problem_ = stream_.load(ModuleFileName);
    if (!problem_.empty()) {
      complete_ = true;
      return true;
    }
    stream_.mixCheaply();
    scratch_.resize(2 * 4096);
  }
  const uint64_t until = stream_.renderedSamples() + SliceSamples;
  while (stream_.renderedSamples() < until) {
    const size_t got = stream_.render(scratch_.data(), 4096);
    // Every frame whose sample is now rendered (all of them once the song has ended,
    // where the position is past the schedule's end).
    while (got == 0 || words_.size() * SamplesPerFrame < stream_.renderedSamples()) {
      const uint32_t word = stream_.positionAt(words_.size() * SamplesPerFrame);
      words_.push_back(word);
      if (isLastPass(frameTime(word))) {
        complete_ = true;
        return true;
      }
    }
  }
  return false;
}

float SongMap::time(size_t frame) const {
  return frame < words_.size() ? frameTime(words_[frame]) : frameTime(NoPositionWord);
}

size_t SongMap::frameAt(double seconds) const {
  if (words_.empty() || !(seconds > 0)) return 0;
  const double frame = std::floor(seconds * Fps + 0.5);
  return frame >= double(words_.size()) ? words_.size() - 1 : size_t(frame);
}

size_t SongMap::firstFrameOf(int scene) const {
  for (size_t k = 0; k < words_.size(); ++k)
    if (sceneIndex(time(k)) == scene) return k;
  return words_.size();
}

std::vector<float> SongMap::replayBefore(size_t frame) const {
  return frame < words_.size() ? replayBeforeTime(time(frame)) : std::vector<float>();
}

std::vector<float> SongMap::replayBeforeTime(float t) const {
  std::vector<float> times;
  const int scene = sceneIndex(t);
  if (Scenes[scene].state == SceneState::None) return times;
  // The song time rises frame by frame, so the scene's frames before t are one run.
  size_t k = 0;
  while (k < words_.size() && time(k) < t && sceneIndex(time(k)) != scene) ++k;
  for (; k < words_.size() && time(k) < t && sceneIndex(time(k)) == scene; ++k)
    times.push_back(time(k));
  return times;
}

SongMap& pageSongMap() {
  static SongMap map;
  return map;
}
