/*
 * Reads a file through a non-blocking descriptor: each turn of the loop checks the stop flag,
 * polls where poll exists, then tries the read. A successful open() must come before read(), and
 * the destructor closes the descriptor, also after a refused directory.
 */
#include "input_file.h"

#include <cerrno>
#include <cstring>

#include "posix_io.h"
#include "stop_signal.h"

InputFile::~InputFile() {
  if (fd_ >= 0) close(fd_);
}

std::string InputFile::failure(const std::string& why) const {
  return "cannot read " + description_ + ": " + why;
}

std::string InputFile::open(const std::string& path) {
  // Not blocking: opening a FIFO waits for no writer; reads wait in poll instead.
  fd_ = ::open(path.c_str(), O_RDONLY | O_BINARY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return failure(std::strerror(errno));
  struct stat st {};
  if (fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) return failure("it is a directory");
  return {};
}

std::string InputFile::read(char* into, size_t size, size_t& got) {
  got = 0;
  for (;;) {
    if (stopRequested()) return InterruptedMessage;
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)  // node's real file system has no poll
    pollfd ready{fd_, POLLIN, 0};
    const int polled = poll(&ready, 1, 100);
    // A timeout or a signal leads back to the stop check; any other poll result goes on to read(),
    // which yields the data, the end or the error.
    if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
#endif
    const auto n = ::read(fd_, into, static_cast<unsigned>(size));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return failure(std::strerror(errno));
    got = static_cast<size_t>(n);
    return {};
  }
}
