#pragma once
// The music seam. A port implements createMusicPlayer() returning its MusicPlayer:
// the audio device, one module played from a file, and the position word of what is
// being heard (corrected for the output's buffering).
#include <cstdint>

class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;
  // Opens the output device at frequency Hz; false when there is no usable device.
  virtual bool init(int frequency) = 0;
  // Loads the module file; the handle is kept unchecked (a failed load shows only
  // through position). A port logs a line naming the file and the reason on failure.
  virtual uint32_t load(const char* fileName) = 0;
  virtual void start() = 0;
  // After scale 256, position reports the row times 256 plus the row's fraction.
  virtual void setPositionScaler(uint32_t handle, int scale) = 0;
  virtual void play(uint32_t handle) = 0;
  // Order in the low 16 bits, scaled row in the high 16, of the sound now heard.
  virtual uint32_t position(uint32_t handle) = 0;
};

MusicPlayer* createMusicPlayer();
