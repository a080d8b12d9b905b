#include "output_file.h"

#include "stop_signal.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
std::string temporaryName(const fs::path& directory, const std::string& base) {
  static std::atomic<unsigned> counter{0};
  const std::string name = "." + base + ".tmp-" + std::to_string(getpid()) + "-" +
                           std::to_string(counter++);
  return (directory / name).string();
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
  return stopRequested() ? InterruptedMessage : error;
}
}  // namespace

OutputFile::OutputFile(std::string finalPath, std::string description)
    : finalPath_(std::move(finalPath)),
      description_(description.empty() ? "\"" + finalPath_ + "\"" : std::move(description)) {}

OutputFile::~OutputFile() {
  if (stream_) std::fclose(stream_);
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
    stream_ = std::fopen(writePath_.c_str(), "wb");
    return stream_ ? std::string() : failure(std::strerror(errno));
  }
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
    FILE* device = std::fopen(finalPath_.c_str(), "wb");
    if (!device) return failure(std::strerror(errno));
    error = copyInto(writePath_, device);
    if (std::fclose(device) != 0 && error.empty()) error = std::strerror(errno);
    if (isInterruption(error)) return error;
    return error.empty() ? std::string() : failure(error);
  }
  if (std::rename(writePath_.c_str(), finalPath_.c_str()) != 0) return failure(std::strerror(errno));
  temporary_ = false;
  return {};
}
