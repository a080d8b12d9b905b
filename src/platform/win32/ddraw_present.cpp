// Per-frame presentation: copy (or convert) the frame into the locked back surface, then
// flip (full screen) or blit into the window's client area. A failed lock skips the copy
// for that frame only; the flip or blit still happens.
#include <cstring>

#include "platform/pixel_convert.h"
#include "platform/win32/ddraw_window.h"

namespace {
bool lockSurface(IDirectDrawSurface* surface, DDSURFACEDESC& description) {
  std::memset(&description, 0, sizeof description);
  description.dwSize = sizeof description;
  return surface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr) == 0;
}
}  // namespace

void DirectDrawWindow::present(const FrameBuffer& frame) {
  if (!primary || !back) return;  // set-up did not finish: nothing to show on
  if (fullScreen)
    presentFullScreen(frame);
  else
    presentWindowed(frame);
}

void DirectDrawWindow::presentFullScreen(const FrameBuffer& frame) {
  // The display runs at the frame's own size and depth: a straight copy.
  const bool sixteen = frame.depth == 16;
  const void* source = sixteen ? static_cast<const void*>(frame.pixels16) : frame.pixels32;
  DDSURFACEDESC locked;
  if (lockSurface(back, locked)) {
    copyRows(static_cast<uint8_t*>(locked.lpSurface), locked.lPitch, source, width, height,
             sixteen ? 2 : 4);
    back->Unlock(nullptr);
  }
  primary->Flip(nullptr, 0);
}

void DirectDrawWindow::presentWindowed(const FrameBuffer& frame) {
  const bool sixteen = frame.depth == 16;
  DDSURFACEDESC locked;
  if ((desktopDepth == 16 || desktopDepth == 32) && lockSurface(back, locked)) {
    uint8_t* surface = static_cast<uint8_t*>(locked.lpSurface);
    const long pitch = locked.lPitch;
    if (desktopDepth == 16 && sixteen)
      copyRows(surface, pitch, frame.pixels16, width, height, 2);
    else if (desktopDepth == 16)
      convertRows32To16(surface, pitch, frame.pixels32, width, height);
    else if (sixteen)
      convertRows16To32(surface, pitch, frame.pixels16, width, height, rgb565To32);
    else
      copyRows(surface, pitch, frame.pixels32, width, height, 4);
    back->Unlock(nullptr);
  }
  primary->Blt(&WindowRect, back, nullptr, DDBLT_WAIT, nullptr);
}
