#include "append_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "posix_io.h"
#include "stop_signal.h"

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string AppendFile::failure(const std::string& why) const {
  return "cannot write \"" + path_ + "\": " + why;
}

namespace {
// Why the output did not open; a dangling link says where it leads.
std::string openFailure(const std::string& path, int error) {
  std::error_code ec;
  if (error == ENOENT && std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
    return "it is a link to \"" + std::filesystem::read_symlink(path, ec).string() +
           "\", which does not exist";
  return error == EISDIR ? "it is a directory" : std::strerror(error);
}
}  // namespace

std::string AppendFile::open() {
  constexpr int Flags = O_WRONLY | O_APPEND | O_BINARY | O_CLOEXEC;
  fd_ = ::open(path_.c_str(), Flags | O_CREAT | O_EXCL, 0666);
  created_ = fd_ >= 0;
  // An existing output; a FIFO is waited on until it has a reader or a stop comes.
  if (fd_ < 0 && errno == EEXIST) fd_ = openOutput(path_, Flags);
  if (fd_ < 0 && errno == EINTR) return InterruptedMessage;
  if (fd_ < 0) return failure(openFailure(path_, errno));
#ifndef _WIN32
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);  // its writes wait (and see EINTR)
#endif
  struct stat st {};
  const bool regular = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  if (regular) startSize_ = st.st_size;
#ifndef _WIN32
  // Only a regular file is locked: a lock on a device (/dev/null) would be shared by
  // every program on the machine.
  if (regular && flock(fd_, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EAGAIN)) {
    ::close(fd_);
    fd_ = -1;
    created_ = false;
    return failure(
        "another program is writing it (a second tarn-capture appending to the same file is "
        "refused)");
  }
#endif
  return {};
}

std::string AppendFile::append(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const auto wrote = ::write(fd_, p, static_cast<unsigned>(size));
    if (wrote < 0 && errno == EINTR) {
      if (stopRequested()) return InterruptedMessage;
      continue;
    }
    if (wrote <= 0) return failure(wrote < 0 ? std::strerror(errno) : "nothing was written");
    p += wrote;
    size -= static_cast<size_t>(wrote);
    // A pipe whose reader stalls hands back part of a frame when a signal comes: stop
    // there (a regular file takes its frames whole, and is never cut mid-frame).
    if (size > 0 && startSize_ < 0 && stopRequested()) return InterruptedMessage;
  }
  return {};
}

std::string AppendFile::close() {
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0) return failure(std::strerror(errno));
  return {};
}

void AppendFile::undo() {
  if (created_) {
    std::remove(path_.c_str());  // while still locked: no other run has written to it
  } else if (startSize_ >= 0 && fd_ >= 0) {
#ifdef _WIN32
    _chsize_s(fd_, startSize_);
#else
    if (ftruncate(fd_, startSize_) != 0) {
    }
#endif
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}
