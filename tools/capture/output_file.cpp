#include "output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

#include "posix_io.h"
#include "stop_signal.h"

namespace fs = std::filesystem;

namespace {
// A name no other run (nor anyone planting a file) can know in advance, short enough to
// fit beside any output name: a dot, "tarn-" and twelve random letters and digits.
std::string randomWorkingName() {
  static std::mt19937_64 random{std::random_device{}() ^ (uint64_t(getpid()) << 32)};
  static std::mutex lock;
  const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".tarn-";
  std::lock_guard<std::mutex> hold(lock);
  for (int i = 0; i < 12; ++i) name += letters[random() % 36];
  return name;
}

// Creates a file of a fresh random name in the folder, exclusively and never through a
// link. Returns its descriptor (name set) or -1 with errno.
int createWorkingFile(int folder, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = randomWorkingName();
    const int fd =
        openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives an unnamed file (O_TMPFILE) a name in the folder.
int linkUnnamed(int fd, int folder, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return -1;  // no /proc: the call that needs no path
  return linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH);
}

// Where output path leads: the file a link (or a chain of them) points to.
std::string followLinks(fs::path path, bool& followed) {
  followed = false;
  std::error_code ec;
  for (int depth = 0; depth < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++depth) {
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
    followed = true;
  }
  return path.string();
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

int closeDevice(void* cookie) {
  return close(static_cast<int>(reinterpret_cast<intptr_t>(cookie)));
}

FILE* openDevice(const std::string& path) {
  const int fd = openOutput(path, O_WRONLY | O_CLOEXEC);  // non-blocking: this open's own
  if (fd < 0) return nullptr;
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
  if (stream_) std::fclose(stream_);  // an unnamed working file goes with it
  stream_ = nullptr;
  discard();
}

void OutputFile::discard() {
  if (temporary_ && !workName_.empty()) unlinkat(folderFd_, workName_.c_str(), 0);
  temporary_ = false;
  if (folderFd_ >= 0) close(folderFd_);
  folderFd_ = -1;
}

std::string OutputFile::failure(const std::string& what) const {
  return "cannot write " + description_ + ": " + what;
}

std::string OutputFile::open() { return create(true, false); }

std::string OutputFile::openNamed() { return create(false, true); }

std::string OutputFile::reserve() {
  const std::string error = create(false, true);
  if (error.empty()) return closeStream();
  return error;
}

std::string OutputFile::create(bool allowDirect, bool named) {
  std::error_code ec;
  const fs::file_status status = fs::status(fs::path(finalPath_), ec);
  if (fs::is_directory(status)) return failure("it is a directory");
  device_ = fs::exists(status) && !fs::is_regular_file(status);
  if (device_ && allowDirect) {
    direct_ = true;
    writePath_ = finalPath_;
    stream_ = openDevice(writePath_);
    if (!stream_ && errno == EINTR) return InterruptedMessage;  // stopped waiting for a reader
    return stream_ ? std::string() : failure(std::strerror(errno));
  }
  bool followed = false;
  if (device_) {
    // A device is written through a working file elsewhere, copied onto it at the end.
    folder_ = fs::temp_directory_path(ec).string();
    if (folder_.empty()) folder_ = "/tmp";
    named = true;
  } else {
    const fs::path target(followLinks(finalPath_, followed));
    folder_ = target.parent_path().empty() ? "." : target.parent_path().string();
    name_ = target.filename().string();
  }
  const auto refused = [&](int error) {
    // Name the folder where the user could not guess it.
    if (device_)
      return failure("cannot make its temporary file in \"" + folder_ +
                     "\": " + std::strerror(error));
    if (followed)
      return failure("it is a link to \"" + (fs::path(folder_) / name_).string() +
                     "\": " + std::strerror(error));
    return failure(std::strerror(error));
  };
  folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ < 0) return refused(errno);
  int fd = named ? -1 : openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) fd = createWorkingFile(folderFd_, workName_);  // no O_TMPFILE here
  if (fd < 0) return refused(errno);
  temporary_ = true;
  writePath_ = workName_.empty() ? std::string() : (fs::path(folder_) / workName_).string();
  fd_ = workName_.empty() ? fd : -1;
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    close(fd);
    fd_ = -1;
    return refused(errno);
  }
  return {};
}

std::string OutputFile::closeStream() {
  if (!stream_) return {};
  const bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
  const int saved = errno;
  if (!ok) return failure(std::strerror(saved));
  if (fd_ >= 0) return {};  // unnamed: kept open until it has a name
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!closed) return failure(std::strerror(errno));
  return {};
}

// The working file takes the final name in one step: an unnamed file is linked there
// (under a working name first, renamed over the final name, when that exists already).
std::string OutputFile::moveIntoPlace() {
  struct stat now {
  }, held{};
  if (stat(folder_.c_str(), &now) != 0 || fstat(folderFd_, &held) != 0 ||
      now.st_dev != held.st_dev || now.st_ino != held.st_ino)
    return failure("its folder \"" + folder_ +
                   "\" was moved or removed while the capture ran; nothing was written there, and "
                   "the working file was removed from where the folder is now");
  if (fd_ >= 0) {
    if (linkUnnamed(fd_, folderFd_, name_) == 0) return {};
    if (errno != EEXIST) return failure(std::strerror(errno));
    std::string name;
    for (int attempt = 0; attempt < 100; ++attempt) {
      name = randomWorkingName();
      if (linkUnnamed(fd_, folderFd_, name) == 0) break;
      if (errno != EEXIST) return failure(std::strerror(errno));
      name.clear();
    }
    if (name.empty()) return failure(std::strerror(EEXIST));
    workName_ = name;
  }
  if (renameat(folderFd_, workName_.c_str(), folderFd_, name_.c_str()) != 0)
    return failure(errno == EISDIR ? "it is a directory" : std::strerror(errno));
  workName_.clear();
  return {};
}

std::string OutputFile::commit() {
  std::string error = closeStream();
  if (!error.empty() || direct_) return error;
  if (device_) {
    FILE* device = openDevice(finalPath_);
    if (!device && errno == EINTR) return InterruptedMessage;
    if (!device) return failure(std::strerror(errno));
    error = copyInto(writePath_, device);
    if (std::fclose(device) != 0 && error.empty()) error = std::strerror(errno);
    if (isInterruption(error)) return error;
    return error.empty() ? std::string() : failure(error);
  }
  error = moveIntoPlace();
  if (!error.empty()) return error;
  temporary_ = false;
  if (stream_ && std::fclose(stream_) != 0) error = failure(std::strerror(errno));
  stream_ = nullptr;
  fd_ = -1;
  discard();
  return error;
}
