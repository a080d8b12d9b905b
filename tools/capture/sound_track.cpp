/*
 * Collects sound in a vector at first and, once the track would pass its frame limit, in a
 * temporary file that stays in use until the destructor closes it. The sign of spillFd_ tells
 * append, resize and forEach which store to use, and frames_ is the length in both cases. File
 * offsets are computed from frame counts, so the descriptor's own position does not matter.
 */
#include "sound_track.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
constexpr size_t FrameBytes = 2 * sizeof(int16_t);

// pwrite may take only part of the data or be interrupted by a signal, so the loop advances by
// what was written and retries on EINTR.
bool writeAll(int fd, const void* data, size_t bytes, uint64_t offset) {
  const char* p = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t wrote = pwrite(fd, p, bytes, off_t(offset));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    p += wrote, bytes -= size_t(wrote), offset += uint64_t(wrote);
  }
  return true;
}

// A file in dir with no name: nothing is left behind even if the process is killed.
int unnamedFile(const std::string& dir) {
#ifdef O_TMPFILE
  const int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // These three errors can mean that unnamed files are not supported here, so the named way below
  // is tried; another error goes to the caller with errno set.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
#endif
  std::string name = dir + "/.tarn-capture-sound-XXXXXX";
  const int fd2 = mkostemp(name.data(), O_CLOEXEC);
  if (fd2 >= 0) unlink(name.c_str());
  return fd2;
}
}  // namespace

SoundTrack::SoundTrack(size_t memoryFrames) : memoryFrames_(memoryFrames) {}

SoundTrack::~SoundTrack() {
  if (spillFd_ >= 0) close(spillFd_);
}

std::string SoundTrack::spill() {
  std::error_code ec;
  std::string dir = std::filesystem::temp_directory_path(ec).string();
  if (ec || dir.empty()) dir = "/tmp";
  spillFd_ = unnamedFile(dir);
  if (spillFd_ < 0)
    return "cannot keep the sound in a temporary file in \"" + dir + "\": " + std::strerror(errno);
  if (!writeAll(spillFd_, memory_.data(), memory_.size() * sizeof(int16_t), 0))
    return "cannot keep the sound in a temporary file in \"" + dir + "\": " + std::strerror(errno);
  memory_ = {};
  return {};
}

std::string SoundTrack::append(const int16_t* samples, size_t frames) {
  // With the default limit of 1,048,576 frames, a track of exactly that length stays in memory and
  // one more frame moves it to the file.
  if (spillFd_ < 0 && frames_ + frames > memoryFrames_) {
    const std::string error = spill();
    if (!error.empty()) return error;
  }
  if (spillFd_ < 0) {
    memory_.insert(memory_.end(), samples, samples + frames * 2);
  } else if (!writeAll(spillFd_, samples, frames * FrameBytes, frames_ * FrameBytes)) {
    return std::string("cannot keep the sound in its temporary file: ") + std::strerror(errno);
  }
  frames_ += frames;
  return {};
}

std::string SoundTrack::resize(uint64_t frames) {
  if (spillFd_ < 0 && frames > memoryFrames_) {
    const std::string error = spill();
    if (!error.empty()) return error;
  }
  if (spillFd_ < 0) {
    memory_.resize(size_t(frames) * 2, 0);
  } else if (ftruncate(spillFd_, off_t(frames * FrameBytes)) != 0) {  // pads with zeros
    return std::string("cannot keep the sound in its temporary file: ") + std::strerror(errno);
  }
  // The next append starts here, right after the kept or padded frames.
  frames_ = frames;
  return {};
}

bool SoundTrack::forEach(
    const std::function<bool(const int16_t* samples, size_t frames)>& sink) const {
  if (spillFd_ < 0) return frames_ == 0 || sink(memory_.data(), size_t(frames_));
  // 65,536 samples are 32,768 stereo frames.
  std::vector<int16_t> chunk(size_t(1) << 16);
  for (uint64_t done = 0; done < frames_;) {
    const size_t want = size_t(std::min<uint64_t>(frames_ - done, chunk.size() / 2));
    const ssize_t got = pread(spillFd_, chunk.data(), want * FrameBytes, off_t(done * FrameBytes));
    if (got < 0 && errno == EINTR) continue;
    // A short read means the file holds less than frames_ promises, so it counts as a failure.
    if (got != ssize_t(want * FrameBytes)) return false;
    if (!sink(chunk.data(), want)) return false;
    done += want;
  }
  return true;
}

std::vector<int16_t> SoundTrack::all() const {
  std::vector<int16_t> out;
  out.reserve(size_t(frames_) * 2);
  forEach([&](const int16_t* s, size_t n) {
    out.insert(out.end(), s, s + n * 2);
    return true;
  });
  return out;
}
