#include "ffmpeg_video.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "driver/demo.h"
#include "raw_frame.h"
#include "shown_text.h"
#include "stop_signal.h"

extern char** environ;

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t begin = 0;
  while (begin <= dirs.size()) {
    size_t end = dirs.find(':', begin);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > begin ? dirs.substr(begin, end - begin) : ".";
    const std::string candidate = dir + "/" + name;
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
    begin = end + 1;
  }
  return {};
}

// The pixels repeated K x K times (nearest neighbour at a whole factor is an exact copy),
// then BT.709 limited range, tagged as such, so players show the colours we computed;
// nearest-neighbour chroma keeps the upscaled pixels' edges clean. For an even K (or 1)
// each 2x2 chroma sample lies within one demo pixel, and one scaling step that enlarges
// and converts at once gives the same picture as converting the enlarged frame, in a
// third of the time; for an odd K the enlarged frame is converted.
namespace {
// What of ffmpeg's words a message relays: its last lines, each cut short.
constexpr size_t MessageLines = 4;
constexpr size_t MessageLineBytes = 160;

// A quick look at the video ffmpeg says it wrote: there, not empty, and beginning as an
// MP4 file does (a box whose type is "ftyp"). Returns "" or what is wrong.
std::string checkVideoFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string("no video was written (") + std::strerror(errno) + ")";
  unsigned char head[12] = {};
  ssize_t got = 0;
  while (got < ssize_t(sizeof head)) {
    const ssize_t n = read(fd, head + got, sizeof head - size_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  close(fd);
  if (got == 0) return "the video it wrote is empty";
  if (got < ssize_t(sizeof head) || std::memcmp(head + 4, "ftyp", 4) != 0)
    return "the video it wrote is not an MP4 file (it begins \"" +
           shownText(std::string(reinterpret_cast<char*>(head), size_t(got)), 40) + "\")";
  return {};
}

std::string videoFilter(int scale) {
  const std::string k = std::to_string(scale);
  const std::string enlarge = "scale=iw*" + k + ":ih*" + k + ":flags=neighbor";
  const std::string convert = "out_color_matrix=bt709:out_range=tv:flags=neighbor";
  if (scale == 1 || scale % 2 == 0)
    return "scale=iw*" + k + ":ih*" + k + ":" + convert + ",format=yuv420p";
  return enlarge + ",format=bgr0,scale=" + convert + ",format=yuv420p";
}
}  // namespace

std::vector<std::string> ffmpegArguments(const VideoSettings& s) {
  const std::string size = std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight);
  return {s.ffmpeg, "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y",
          // The frames: raw 0x00RRGGBB words, little-endian, on standard input, at the
          // demo's size (ffmpeg enlarges them: a sixteenth of the bytes through the pipe).
          "-f", "rawvideo", "-pix_fmt", "bgr0", "-video_size", size, "-framerate",
          std::to_string(s.fps), "-i", "pipe:0",
          "-i", "file:" + s.audioWav, "-map", "0:v:0", "-map", "1:a:0",
          "-vf", videoFilter(s.scale),
          "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
          "-color_range", "tv",
          // CRF 16 keeps the pixel edges and the dark gradients clean. The superfast preset
          // at CRF 16 takes a quarter of the encoder time of medium at CRF 16 and comes
          // closer to the frames (46.5 dB PSNR and 0.988 luma SSIM against the frames of a
          // busy 10 s, where medium gave 46.1 dB and 0.984), for about a quarter more bits.
          // The small setting trades some of that for a file a fraction of the size.
          "-c:v", "libx264", "-preset", s.small ? "slow" : "superfast", "-crf", s.small ? "28" : "16",
          "-c:a", "aac", "-b:a", s.small ? "128k" : "192k",
          "-movflags", "+faststart", "-f", "mp4", "file:" + s.outPath};
}

FfmpegVideo::~FfmpegVideo() {
  stopEncoder();
  if (messages_ >= 0) close(messages_);
}

void FfmpegVideo::collectMessages() {
  char buffer[4096];
  ssize_t got;
  while (messages_ >= 0 && (got = read(messages_, buffer, sizeof buffer)) > 0) {
    said_.append(buffer, size_t(got));
    if (said_.size() > 8192) said_.erase(0, said_.size() - 8192);  // the last lines matter
  }
}

std::string FfmpegVideo::shown(std::string text) const {
  const auto replace = [&text](const std::string& from, const std::string& to) {
    for (size_t at; !from.empty() && (at = text.find(from)) != std::string::npos;)
      text.replace(at, from.size(), to);
  };
  replace("file:" + settings_.outPath, settings_.outPath);
  replace("file:" + settings_.audioWav, settings_.audioWav);
  replace(settings_.outPath, "\"" + settings_.shownName + "\"");
  replace(settings_.audioWav, "the sound track of \"" + settings_.shownName + "\"");
  // One line: its last few lines joined, each cut short and with nothing a terminal
  // would act on, without ffmpeg's notes that a line repeated.
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty() && line.find("Last message repeated") == std::string::npos)
      lines.push_back(shownText(line, MessageLineBytes));
    begin = end + 1;
  }
  std::string joined = lines.size() > MessageLines ? "..." : "";
  for (size_t i = lines.size() > MessageLines ? lines.size() - MessageLines : 0; i < lines.size(); ++i)
    joined += (joined.empty() ? "" : "; ") + lines[i];
  return joined;
}

// An unfinished encoder is killed outright: what it was writing is removed anyway.
void FfmpegVideo::stopEncoder() {
  if (pipe_ >= 0) close(pipe_);
  pipe_ = -1;
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

std::string FfmpegVideo::start(const VideoSettings& settings) {
  frame_.assign(RawFrameBytes, 0);
  settings_ = settings;
  int fds[2], said[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
  if (pipe2(said, O_CLOEXEC) != 0) {
    close(fds[0]);
    close(fds[1]);
    return std::string("cannot make a pipe: ") + std::strerror(errno);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, said[1], STDERR_FILENO);

  const std::vector<std::string> args = ffmpegArguments(settings);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int spawned =
      posix_spawn(&pid_, settings.ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  close(said[1]);
  messages_ = said[0];
  fcntl(messages_, F_SETFL, fcntl(messages_, F_GETFL) | O_NONBLOCK);
  if (spawned != 0) {
    pid_ = -1;
    close(fds[1]);
    return "cannot start " + settings.ffmpeg + ": " + std::strerror(spawned);
  }
  pipe_ = fds[1];
  // Writes wait in poll, a tenth of a second at a time, so that an encoder that stops
  // reading cannot hold off a stop request.
  fcntl(pipe_, F_SETFL, fcntl(pipe_, F_GETFL) | O_NONBLOCK);
  return {};
}

std::string FfmpegVideo::addFrame(const uint32_t* pixels) {
  encodeRawFrame(pixels, frame_.data());
  const uint8_t* p = frame_.data();
  size_t left = frame_.size();
  while (left > 0) {
    if (stopRequested()) {
      stopEncoder();
      return InterruptedMessage;
    }
    collectMessages();
    pollfd ready{pipe_, POLLOUT, 0};
    if (poll(&ready, 1, 100) == 0) continue;
    const ssize_t wrote = write(pipe_, p, left);
    if (wrote < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (wrote <= 0) {
      // Most often the encoder has ended: its status and words are the cause, the
      // broken pipe only the consequence.
      const std::string exit = waitForExit();
      if (isInterruption(exit)) return exit;
      return "ffmpeg stopped taking frames: " +
             (exit.empty() ? "it ended (exit status 0) before the last frame" : exit);
    }
    p += wrote;
    left -= size_t(wrote);
  }
  return {};
}

std::string FfmpegVideo::finish() {
  if (pipe_ >= 0) close(pipe_);
  pipe_ = -1;
  const std::string error = waitForExit();
  if (!error.empty()) return error;
  const std::string problem = checkVideoFile(settings_.outPath);
  return problem.empty() ? problem : "ffmpeg reported success, but " + problem;
}

std::string FfmpegVideo::waitForExit() {
  if (pipe_ >= 0) close(pipe_);
  pipe_ = -1;
  if (pid_ <= 0) return "ffmpeg is not running";
  int status = 0;
  pid_t got;
  // The encoder may take seconds to finish the file: look every 20 ms for a stop request.
  while ((got = waitpid(pid_, &status, WNOHANG)) == 0 || (got < 0 && errno == EINTR)) {
    if (stopRequested()) {
      stopEncoder();
      return InterruptedMessage;
    }
    collectMessages();
    poll(nullptr, 0, 20);
  }
  pid_ = -1;
  collectMessages();
  const std::string said = shown(said_);
  said_.clear();
  if (got < 0) return std::string("cannot wait for ffmpeg: ") + std::strerror(errno);
  const std::string why = said.empty() ? std::string() : " (ffmpeg: " + said + ")";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    if (!said.empty()) std::fprintf(stderr, "tarn-capture: ffmpeg: %s\n", said.c_str());
    return {};
  }
  if (WIFEXITED(status))
    return "ffmpeg failed with exit status " + std::to_string(WEXITSTATUS(status)) + why;
  return "ffmpeg was killed by signal " + std::to_string(WTERMSIG(status)) + why;
}
