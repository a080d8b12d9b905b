#pragma once
// The Windows video window: a Win32 window and DirectDraw (ddraw.dll, loaded at run
// time). Full screen switches the display to the frame's size and depth and flips a
// primary with one back buffer; a window blits an off-screen surface in the desktop's
// format into its client area, through a clipper.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <ddraw.h>

#include "platform/port.h"

// The window's client area in screen coordinates, kept by videoWindowProc on every move;
// the windowed blit target.
extern RECT WindowRect;

class DirectDrawWindow : public videowin {
 public:
  DirectDrawWindow() = default;

  int init(FrameBuffer& frame, int width, int height, int depth, int fullScreen) override;
  void present(const FrameBuffer& frame) override;

  // Escape and the window's destruction post the quit message; every move updates
  // WindowRect.
  static LRESULT CALLBACK videoWindowProc(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam);

 private:
  HINSTANCE instanceHandle() const { return static_cast<HINSTANCE>(instance); }
  int createFullScreenWindow();
  int createWindowedWindow();
  int openDirectDraw();
  int setUpFullScreen();
  int setUpWindowed();
  void restoreDesktopMode();

  IDirectDraw2* directDraw = nullptr;
  IDirectDrawSurface* primary = nullptr;
  IDirectDrawSurface* back = nullptr;  // full screen: the back buffer; window: off-screen
  HMODULE ddrawLibrary = nullptr;
  int desktopWidth = 0, desktopHeight = 0, desktopDepth = 0;
  HWND window = nullptr;
};
