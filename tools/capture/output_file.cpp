/*
 * Delivers an output by one of three routes chosen in create(). A regular or absent target gets a
 * temporary beside it, which commit() renames into place; a device opened with open() is written
 * directly through a stream that heeds stop requests; a device taken with reserve() gets a
 * temporary elsewhere, which commit() copies onto it. Callers open or reserve, write, then commit,
 * and the three flags carry the chosen route to commit() and the destructor.
 */
#include "output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "stop_signal.h"

namespace fs = std::filesystem;

namespace {
// The process id keeps concurrent processes apart and the counter keeps outputs within one apart:
// for out.mp4 in process 42 the first name is .out.mp4.tmp-42-0.
std::string temporaryName(const fs::path& directory, const std::string& base) {
  static std::atomic<unsigned> counter{0};
  const std::string name = "." + base + ".tmp-" + std::to_string(getpid()) + "-" +
                           std::to_string(counter++);
  return (directory / name).string();
}

// A stream onto a device or pipe whose writes wait in poll, a tenth of a second at a
// time, and give up on a stop request: a reader that stalls cannot hold the capture
// (stdio would retry the rest of a write that a signal cut short, and wait again).
ssize_t writeUnlessStopped(void* cookie, const char* data, size_t size) {
  const int fd = static_cast<int>(reinterpret_cast<intptr_t>(cookie));
  size_t done = 0;
  while (done < size) {
    if (stopRequested()) {
      errno = EINTR;
      return done > 0 ? ssize_t(done) : -1;
    }
    pollfd ready{fd, POLLOUT, 0};
    if (poll(&ready, 1, 100) == 0) continue;
    const ssize_t wrote = write(fd, data + done, size - done);
    if (wrote < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (wrote < 0) return done > 0 ? ssize_t(done) : -1;
    done += size_t(wrote);
  }
  return ssize_t(done);
}

int closeDevice(void* cookie) { return close(static_cast<int>(reinterpret_cast<intptr_t>(cookie))); }

FILE* openDevice(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // poll promises only some room: without O_NONBLOCK a large write to a pipe could still block
  // until all of it fitted, out of reach of the stop check.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);  // this open's own description
  cookie_io_functions_t calls{};
  calls.write = writeUnlessStopped;
  calls.close = closeDevice;
  FILE* stream = fopencookie(reinterpret_cast<void*>(intptr_t(fd)), "w", calls);
  if (!stream) close(fd);
  return stream;
}

// Copies a finished file onto a device, for programs that need a seekable file.
std::string copyInto(const std::string& from, FILE* to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return std::strerror(errno);
  char buffer[1 << 16];
  size_t got;
  std::string error;
  while (error.empty() && !stopRequested() && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    if (std::fwrite(buffer, 1, got, to) != got) error = std::strerror(errno);
  std::fclose(in);
  // A stop request also makes the device write fail, so it is tested first; otherwise the
  // interruption would be reported as a write error.
  return stopRequested() ? InterruptedMessage : error;
}
}  // namespace

OutputFile::OutputFile(std::string finalPath, std::string description)
    : finalPath_(std::move(finalPath)),
      description_(description.empty() ? "\"" + finalPath_ + "\"" : std::move(description)) {}

OutputFile::~OutputFile() {
  if (stream_) std::fclose(stream_);
  // For a direct device writePath_ is the final name itself, so temporary_ stays false there and
  // the device is not removed.
  if (temporary_) std::remove(writePath_.c_str());
}

std::string OutputFile::failure(const std::string& what) const {
  return "cannot write " + description_ + ": " + what;
}

std::string OutputFile::open() { return create(true); }

std::string OutputFile::reserve() {
  const std::string error = create(false);
  if (error.empty()) return closeStream();
  return error;
}

std::string OutputFile::create(bool allowDirect) {
  const fs::path target(finalPath_);
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (fs::is_directory(status)) return failure("it is a directory");
  device_ = fs::exists(status) && !fs::is_regular_file(status);
  if (device_ && allowDirect) {
    direct_ = true;
    writePath_ = finalPath_;
    stream_ = openDevice(writePath_);
    return stream_ ? std::string() : failure(std::strerror(errno));
  }
  // A rename works only within one file system, hence the target's own directory; a device is
  // copied to, so any directory serves. A bare name such as out.wav has an empty parent, which
  // becomes ".".
  fs::path directory = device_ ? fs::temp_directory_path(ec) : target.parent_path();
  if (directory.empty()) directory = device_ ? "/tmp" : ".";
  writePath_ = temporaryName(directory, target.filename().string());
  stream_ = std::fopen(writePath_.c_str(), "wb");
  // A device is written through a temporary file elsewhere: name that directory.
  if (!stream_ && device_)
    return failure("cannot make its temporary file in \"" + directory.string() +
                   "\": " + std::strerror(errno));
  if (!stream_) return failure(std::strerror(errno));
  temporary_ = true;
  return {};
}

std::string OutputFile::closeStream() {
  if (!stream_) return {};
  const bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
  // fclose may overwrite errno, so the flush's reason is saved first; the stream is closed even
  // after a failed flush.
  const int saved = errno;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!ok || !closed) return failure(std::strerror(ok ? errno : saved));
  return {};
}

std::string OutputFile::commit() {
  std::string error = closeStream();
  if (!error.empty() || direct_) return error;
  if (device_) {
    FILE* device = openDevice(finalPath_);
    if (!device) return failure(std::strerror(errno));
    error = copyInto(writePath_, device);
    // Buffered bytes may reach the device only at this fclose, so its failure counts too, but an
    // earlier error is kept.
    if (std::fclose(device) != 0 && error.empty()) error = std::strerror(errno);
    if (isInterruption(error)) return error;
    return error.empty() ? std::string() : failure(error);
  }
  if (std::rename(writePath_.c_str(), finalPath_.c_str()) != 0) return failure(std::strerror(errno));
  temporary_ = false;
  return {};
}
