// The start-up question, message boxes, the cursor and the quit test, on the page.
#include "platform/port.h"
#include "web_port.h"

int askYesNo(const char* text, const char*) { return tarn_page_ask_yes_no(text) == 1 ? 1 : 0; }

void showMessageBox(const char* text, const char* caption) {
  tarn_page_show_message(caption, text);
}

void hideCursor() { tarn_page_hide_cursor(); }

bool drainMessages() { return tarn_page_quit_requested() != 0; }
