#pragma once
// SongMap: the song time of every frame of a run at 60 frames a second from the start,
// as the capture times its frames (frame k stands at sample k * 735 of the module
// rendered offline), up to the demo's last frame. The page's seeks replay from it and
// its timeline marks where each scene starts. Built a slice at a time (the page gives
// the browser a turn in between) from the module in the working directory, with the
// cheapest mixing: the rows and the samples they start at are the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/schedule.h"
#include "platform/openmpt/module_stream.h"

class SongMap {
 public:
  static constexpr int Fps = 60;
  static constexpr uint64_t SamplesPerFrame = ModuleStream::SampleRate / Fps;  // 735

  // Renders about a second more of the song; true once the map is complete (or the
  // module cannot be read: problem() says why, and the map holds no frame).
  bool buildSome();
  void buildAll() {
    while (!buildSome()) {
    }
  }
  bool complete() const { return complete_; }
  const std::string& problem() const { return problem_; }

  size_t frameCount() const { return words_.size(); }
  float time(size_t frame) const;
  // The frame a moment in seconds falls on (the nearest, within the demo).
  size_t frameAt(double seconds) const;
  // The first frame of Scenes[scene], or frameCount() when none is drawn.
  size_t firstFrameOf(int scene) const;

  // The song times of the frames a run from the start draws before frame (or before
  // song time t) in the same scene, when that scene carries state from frame to frame
  // (Scene::state); none for a scene that does not.
  std::vector<float> replayBefore(size_t frame) const;
  std::vector<float> replayBeforeTime(float t) const;

 private:
  ModuleStream stream_;
  std::vector<uint32_t> words_;
  std::vector<int16_t> scratch_;
  bool started_ = false;
  bool complete_ = false;
  std::string problem_;
};

// The one map of the page, of "pakuri2.s3m".
SongMap& pageSongMap();
