#pragma once
// The song timeline of the real module: the desktop port's ModuleStream, which renders
// with libopenmpt at 44,100 Hz and computes the position word the same way the demo's
// live clock does (there, the output's latency is subtracted; offline there is none).
#include <string>

#include "platform/openmpt/module_stream.h"
#include "song_timeline.h"

class ModuleTimeline : public SongTimeline {
 public:
  // Returns "" or a message naming the file and the reason.
  std::string load(const std::string& path) { return stream_.load(path); }

  size_t render(int16_t* out, size_t frames) override;
  uint32_t positionAt(uint64_t sampleIndex) const override { return stream_.positionAt(sampleIndex); }
  void soundUnused() override { stream_.mixCheaply(); }

 private:
  ModuleStream stream_;
};
