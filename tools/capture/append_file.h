#pragma once
// The output of --times: frames appended to a file that may already hold frames. The
// file is locked for this run (another run appending to it is refused, so frames of two
// runs never mix), each frame goes out in one write, and a failed run is cut back to
// where it started (a file it created is removed).
#include <cstdint>
#include <string>

class AppendFile {
 public:
  explicit AppendFile(std::string path) : path_(std::move(path)) {}
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Opens (or creates) the file and locks it. Returns "" or a message.
  std::string open();
  // Appends size bytes in one piece. Returns "", a message, or InterruptedMessage.
  std::string append(const void* data, size_t size);
  // Closes the file, keeping what was appended. Returns "" or a message.
  std::string close();
  // Cuts the file back to its size before this run, or removes it if this run made it.
  void undo();

 private:
  std::string failure(const std::string& why) const;
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
  int64_t startSize_ = -1;  // -1: not a regular file (a device, a pipe)
};
