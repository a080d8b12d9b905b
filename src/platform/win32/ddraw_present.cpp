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
  const PresentCopy copy = presentCopyFor(fullScreen != 0, desktopDepth, frame.depth);
  DDSURFACEDESC locked;
  if (copy != PresentCopy::Nothing && lockSurface(back, locked)) {
    copyFrame(copy, static_cast<uint8_t*>(locked.lpSurface), locked.lPitch, frame, width, height,
              rgb565To32);
    back->Unlock(nullptr);
  }
  if (fullScreen)
    primary->Flip(nullptr, 0);
  else
    primary->Blt(&WindowRect, back, nullptr, DDBLT_WAIT, nullptr);
}
