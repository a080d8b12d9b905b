// Message boxes, the cursor and the message pump of the Windows port.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/port.h"
#include "platform/win32/ddraw_window.h"

namespace {
// The last message taken; zero (no message) until the pump takes one.
MSG lastMessage;
// Set once the quit message has been taken: a message that arrives after it in the same
// drain must not hide it, since the quit message is never posted again.
bool quitTaken = false;
}  // namespace

videowin* createVideoWindow() { return new DirectDrawWindow(); }

int askYesNo(const char* text, const char* caption) {
  return MessageBoxA(nullptr, text, caption, MB_YESNO) == IDYES ? 1 : 0;
}

void showMessageBox(const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_OK);
}

void hideCursor() { ShowCursor(FALSE); }

// Takes every pending message. GetMessageA's result is not looked at, so the quit
// message is taken and dispatched like any other.
bool drainMessages() {
  while (PeekMessageA(&lastMessage, nullptr, 0, 0, PM_NOREMOVE)) {
    GetMessageA(&lastMessage, nullptr, 0, 0);
    if (lastMessage.message == WM_QUIT) quitTaken = true;
    TranslateMessage(&lastMessage);
    DispatchMessageA(&lastMessage);
  }
  return quitTaken;
}
