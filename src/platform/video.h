#pragma once
// The video seam. A port (platform/sdl, platform/win32) implements, in its own files:
//
//   videowin* createVideoWindow();  a new window object of the port's class, derived from
//                                   videowin; its construction runs videowin's own
//                                   (16-to-32-bit table and its two log lines)
//   int  askYesNo(const char* text, const char* caption);
//                                   a Yes/No box with no owner; 1 for Yes, 0 for No
//   void showMessageBox(const char* text, const char* caption);
//                                   an OK box with no owner
//   void hideCursor();              hides the mouse cursor for the rest of the run
//   bool drainMessages();           takes every pending window message; returns true once
//                                   the quit message has been taken (Escape or closing the
//                                   window post it); it stays true for the rest of the run,
//                                   so a message that follows the quit cannot hide it
//
// and the virtual operations of videowin below.
#include <cstdint>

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
  virtual void setInstance(void* instanceHandle) { instance = instanceHandle; }
  // Opens the window or full-screen mode for width x height at depth bits (16 or 32),
  // allocates the frame's pixel memory into frame. 0 on success, 1 on any failure.
  virtual int init(FrameBuffer& frame, int width, int height, int depth, int fullScreen) = 0;
  // Shows the frame.
  virtual void present(const FrameBuffer& frame) = 0;

  const uint32_t* rgb565Table() const { return rgb565To32; }

 protected:
  void* instance = nullptr;
  int width = 0, height = 0, fullScreen = 0, depth = 0;
  uint32_t rgb565To32[65536];
};

videowin* createVideoWindow();
int askYesNo(const char* text, const char* caption);
void showMessageBox(const char* text, const char* caption);
void hideCursor();
bool drainMessages();
