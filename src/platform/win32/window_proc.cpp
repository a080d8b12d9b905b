// The window procedure: Escape and the window's destruction post the quit message that
// ends the frame loop; every move records the client area as the blit target.
#include "platform/win32/ddraw_window.h"

RECT WindowRect = {0, 0, 0, 0};

LRESULT CALLBACK DirectDrawWindow::videoWindowProc(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      break;
    case WM_MOVE: {
      GetClientRect(window, &WindowRect);
      POINT topLeft = {WindowRect.left, WindowRect.top};
      POINT bottomRight = {WindowRect.right, WindowRect.bottom};
      ClientToScreen(window, &topLeft);
      ClientToScreen(window, &bottomRight);
      WindowRect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
      break;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) PostQuitMessage(0);
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
