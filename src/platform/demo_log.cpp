#include "platform/demo_log.h"

#include <cerrno>
#include <cstring>

#include "platform/log_file.h"
#include "platform/services.h"

DemoLog::DemoLog(const char* fileName) : name_(fileName) {
  file = openLogFile(fileName, notice_);
  if (!notice_.empty()) std::fprintf(stderr, "tarn: %s\n", notice_.c_str());
  if (!file) return;
  std::fputs("logfile starts.\n", file);
  checkWritten();
}

DemoLog::~DemoLog() {
  if (!file) return;
  std::fputs("every logfile,sadly,ends.\n", file);
  checkWritten();
  if (file && std::fclose(file) != 0) say(errno);
}

void DemoLog::write(const char* message) {
  if (!message || !file) return;
  if (theTimer) std::fprintf(file, "[%6.4f] ", theTimer->seconds());
  std::fputs(message, file);
  checkWritten();
}

// A write that fails (a full disk, a FIFO whose reader has gone or stopped reading, a
// file-size limit) ends the log: said once, and the demo goes on without it.
void DemoLog::checkWritten() {
  if (std::fflush(file) == 0 && !std::ferror(file)) return;
  const int error = errno;
  std::fclose(file);
  file = nullptr;
  say(error);
}

void DemoLog::say(int error) {
  std::fprintf(stderr, "tarn: cannot write %s (%s); the log stops here\n", name_.c_str(),
               std::strerror(error));
}
