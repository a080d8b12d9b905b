#pragma once
// The plain-text progress log. Every line but the first and the last carries the
// timer's seconds as "[%6.4f] "; each line is flushed at once, so a start-up that dies
// leaves its trace on disk.
#include <cstdio>
#include <string>

class DemoLog {
 public:
  // Opens (and truncates) fileName for writing (platform/log_file.h: never through a
  // link, never a log another run holds); writes "logfile starts.\n" if it opened. What
  // the user should know about the log (replaced, in use) goes to stderr as notice().
  explicit DemoLog(const char* fileName);
  // Writes "every logfile,sadly,ends.\n" and closes the file, if it is open.
  ~DemoLog();
  DemoLog(const DemoLog&) = delete;
  DemoLog& operator=(const DemoLog&) = delete;

  // Appends message verbatim (never as a format) after the time prefix. A null message
  // or a log whose file did not open writes nothing. A write that fails is said once on
  // stderr, and the log is closed.
  void write(const char* message);

  bool isOpen() const { return file != nullptr; }
  const std::string& notice() const { return notice_; }

 private:
  void checkWritten();
  void say(int error);
  std::string name_;
  FILE* file = nullptr;
  std::string notice_;
};
