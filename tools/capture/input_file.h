#pragma once
// An input read in chunks that a stop request can always interrupt: on a pipe, a FIFO
// or a terminal each wait lasts at most a tenth of a second before the stop flag is
// looked at again, so an input that never comes (or never ends) cannot hold the
// program. Every failure is a message naming the file (by its description) and why.
#include <cstddef>
#include <string>

class InputFile {
 public:
  // description names the file in messages, e.g. "times file \"t.txt\"".
  explicit InputFile(std::string description) : description_(std::move(description)) {}
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens path for reading; a directory is refused. Returns "" or a message.
  std::string open(const std::string& path);
  // Reads up to size bytes; got is 0 at the end. Returns "", a message, or
  // InterruptedMessage.
  std::string read(char* into, size_t size, size_t& got);

 private:
  std::string failure(const std::string& why) const;
  std::string description_;
  int fd_ = -1;
};
