#include "platform/demo_log.h"

#include "platform/log_file.h"
#include "platform/services.h"

DemoLog::DemoLog(const char* fileName) {
  file = openLogFile(fileName, notice_);
  if (!notice_.empty()) std::fprintf(stderr, "tarn: %s\n", notice_.c_str());
  if (!file) return;
  std::fputs("logfile starts.\n", file);
  std::fflush(file);
}

DemoLog::~DemoLog() {
  if (!file) return;
  std::fputs("every logfile,sadly,ends.\n", file);
  std::fclose(file);
}

void DemoLog::write(const char* message) {
  if (!message || !file) return;
  if (theTimer) std::fprintf(file, "[%6.4f] ", theTimer->seconds());
  std::fputs(message, file);
  std::fflush(file);
}
