#pragma once
// H.264 video in MP4 through the ffmpeg program: frames are upscaled here (nearest
// neighbour, so every demo pixel stays a sharp K x K square) and piped raw into ffmpeg's
// standard input; the sound comes from a WAV file. ffmpeg is started with an argument
// vector, never through a shell, and every path is given to it as a file: URL.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// The full path of an executable program found on PATH, or "" when there is none.
std::string findProgram(const std::string& name);

struct VideoSettings {
  std::string ffmpeg;     // path of the program
  int fps = 60;
  int scale = 4;          // each demo pixel becomes scale x scale
  bool small = false;     // a smaller file to send: CRF 28, a slower preset, less sound
  std::string audioWav;   // the sound track
  std::string outPath;    // the MP4 to write (a temporary file)
  std::string shownName;  // the video's name as the user gave it, for messages
};

// The argument vector that encodes video from standard input and sound from the WAV.
std::vector<std::string> ffmpegArguments(const VideoSettings& settings);

class FfmpegVideo {
 public:
  FfmpegVideo() = default;
  ~FfmpegVideo();  // an unfinished encoder is stopped
  FfmpegVideo(const FfmpegVideo&) = delete;
  FfmpegVideo& operator=(const FfmpegVideo&) = delete;

  std::string start(const VideoSettings& settings);
  // One 320x200 frame of 0x00RRGGBB words.
  std::string addFrame(const uint32_t* pixels);
  // Ends the input and waits for ffmpeg; a non-zero exit is an error. Both give up at
  // once (returning InterruptedMessage) when a stop is requested, and ffmpeg is stopped.
  std::string finish();

 private:
  std::string waitForExit();
  void stopEncoder();
  // ffmpeg's own messages come through a pipe: read as they come (so it never waits on
  // them), and shown with the user's names in place of the temporary files'.
  void collectMessages();
  std::string shown(std::string text) const;
  VideoSettings settings_;
  int messages_ = -1;
  std::string said_;
  int pipe_ = -1;
  pid_t pid_ = -1;
  std::vector<uint8_t> frame_;  // the frame as the pipe takes it
};
