// tarn-present-pattern.exe, for the Wine tests: the demo's own window set-up and present,
// windowed, showing a fixed 320x200 pattern of 32-bit pixels until Escape or the window's
// closing. The test reads the window back and checks the values the desktop's depth gives.
//
// Rows 0-99: eight patches 40 pixels wide, left to right
//   0x00FFFFFF 0x00F8FCF8 0x00070307 0x00402010 0x00FF0000 0x0000FF00 0x000000FF 0x00123456
// Rows 100-199: 0x00FF0000 in even columns, 0xFF0000FF (byte 3 set) in odd ones.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/port.h"

namespace {
constexpr int Width = 320, Height = 200;
constexpr uint32_t Patches[8] = {0x00FFFFFF, 0x00F8FCF8, 0x00070307, 0x00402010,
                                 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00123456};

void drawPattern(uint32_t* pixels) {
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      pixels[y * Width + x] = y < 100 ? Patches[x / 40] : x % 2 == 0 ? 0x00FF0000 : 0xFF0000FF;
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  videowin* video = createVideoWindow();
  video->setInstance(instance);
  FrameBuffer frame;
  if (video->init(frame, Width, Height, 32, 0) != 0) return 1;
  drawPattern(frame.pixels32);
  while (!drainMessages()) {
    video->present(frame);
    Sleep(20);  // the pattern never changes: no need to present it faster
  }
  return 0;
}
