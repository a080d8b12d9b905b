// The null port's settings and record, and its message boxes, cursor and message pump.
#include "platform/null/null_port.h"

#include <cstdio>

#include "platform/port.h"

namespace {
NullPortSetup currentSetup;
NullPortRecord record;
}  // namespace

void setUpNullPort(const NullPortSetup& setup) {
  currentSetup = setup;
  record = NullPortRecord{};
}

const NullPortSetup& nullPortSetup() { return currentSetup; }
NullPortRecord& nullPortRecord() { return record; }

int askYesNo(const char* text, const char* caption) {
  record.questions.push_back(std::string(caption) + ": " + text);
  return currentSetup.answer == 1 ? 1 : 0;
}

// Also on stderr, where a test that sees the process end can still read it.
void showMessageBox(const char* text, const char* caption) {
  record.boxes.push_back(std::string(caption) + ": " + text);
  std::fprintf(stderr, "tarn: %s\n", record.boxes.back().c_str());
}

void hideCursor() { record.cursorHidden = true; }

// The quit message arrives once the set number of frames has been presented.
bool drainMessages() {
  return currentSetup.quitAfterFrames != 0 &&
         record.framesPresented >= currentSetup.quitAfterFrames;
}
