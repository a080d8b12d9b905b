#pragma once
// The port contract: everything a platform gives the demo, in one list. A port is one
// folder under src/platform/ (sdl, win32, web, null, ...) that defines each item below and
// builds into one library, tarn_port_<folder>; runDemo (driver/entry.h), the entry
// sequence every port shares, calls nothing of the platform but these. platform/null/ is
// the smallest complete port: start a new one from a copy of it.
//
// Video window
//   videowin* createVideoWindow()   a new object of the port's class derived from videowin
//   int  <that class>::init(frame, width, height, depth, fullScreen)
//                                   opens the window or the full screen; begins with
//                                   takeFrame (the first log line, the depth check, the
//                                   frame's pixel memory); 0 on success, 1 once it has
//                                   said (box, log line or both) what failed
//   void <that class>::present(frame)
//                                   shows the frame, through the conversions of
//                                   platform/pixel_convert.h; called once per pass
// Message boxes and the message pump
//   int  askYesNo(text, caption)    a Yes/No box with no owner; 1 for Yes, 0 for No (also
//                                   when no box can be shown: say why on the way)
//   void showMessageBox(text, caption)
//                                   an OK box with no owner; returns once dismissed
//   void hideCursor()               hides the mouse cursor for the rest of the run
//   bool drainMessages()            takes every pending message; true once the quit
//                                   message (Escape, the window closed) has been taken,
//                                   and from then on for the rest of the run
// Music
//   MusicPlayer* createMusicPlayer()
//                                   the port's player, derived from MusicPlayer (below)
// Timer
//   PrecisionTimer::PrecisionTimer(), seconds()   (platform/precision_timer.h)
//                                   the log's clock; the port's folder links it into
//                                   tarn_timer (tarn_timer_steady: the standard library's)
// Entry
//   the program's own entry point (main, WinMain, ...) does what the platform needs
//   first, then returns runDemo(its instance handle, or null where there is none)
#include <cstdint>
#include <vector>

#include "platform/frame_buffer.h"

class videowin {
 public:
  // Builds rgb565To32, logging "building LUT for 16->32bit conversion...\n" before and
  // "done...\n" after.
  videowin();
  virtual ~videowin() = default;
  videowin(const videowin&) = delete;
  videowin& operator=(const videowin&) = delete;

  // Keeps the program instance handle (meaningful on Windows only).
  void setInstance(void* instanceHandle) { instance = instanceHandle; }
  // Opens the window or full-screen mode for width x height at depth bits (16 or 32),
  // allocates the frame's pixel memory into frame. 0 on success, 1 on any failure.
  virtual int init(FrameBuffer& frame, int width, int height, int depth, int fullScreen) = 0;
  // Shows the frame.
  virtual void present(const FrameBuffer& frame) = 0;

  const uint32_t* rgb565Table() const { return rgb565To32; }

 protected:
  // The start every init shares: logs "video interface creation starts...\n", keeps the
  // four arguments, refuses a depth other than 16 or 32 (a box titled "Error" and a log
  // line) and allocates the frame's zeroed pixel memory into frame. False on failure.
  bool takeFrame(FrameBuffer& frame, int frameWidth, int frameHeight, int frameDepth,
                 int frameFullScreen);

  void* instance = nullptr;
  int width = 0, height = 0, fullScreen = 0, depth = 0;
  uint32_t rgb565To32[65536];

 private:
  std::vector<uint16_t> pixels16_;  // init's frame memory (the entry installs its own)
  std::vector<uint32_t> pixels32_;
};

// The music: the audio device, one module played from a file, and the position word of
// what is being heard (corrected for the output's buffering).
class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;
  // Opens the output device at frequency Hz; false when there is no usable device, after
  // saying why in the log.
  virtual bool init(int frequency) = 0;
  // Loads the module file; the handle is kept unchecked (a failed load shows only
  // through position). Logs a line naming the file and the reason on failure.
  virtual uint32_t load(const char* fileName) = 0;
  // The output runs from now on, silent until play.
  virtual void start() = 0;
  // From now on position reports the row multiplied by scale (256: with the row's
  // fraction in 1/256 steps); scalePositionWord (base/position_word.h) does it.
  virtual void setPositionScaler(uint32_t handle, int scale) = 0;
  // The module starts to play.
  virtual void play(uint32_t handle) = 0;
  // The position word (base/position_word.h) of the sound now heard.
  virtual uint32_t position(uint32_t handle) = 0;
  // True once after the listener moved the sound to another moment (the web page's links
  // and keys; the desktop players never do): times then holds the song times of the
  // frames to draw unseen before the next one (driver/scene_replay.h), and the next
  // position is that of the moment.
  virtual bool takeReplay(std::vector<float>& times) {
    times.clear();
    return false;
  }
};

videowin* createVideoWindow();
int askYesNo(const char* text, const char* caption);
void showMessageBox(const char* text, const char* caption);
void hideCursor();
bool drainMessages();
MusicPlayer* createMusicPlayer();
