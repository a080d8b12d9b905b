#pragma once
// An output that appears under its final name only when it is complete. Bytes go to a
// temporary file in the same directory, renamed over the final name by commit(); if the
// object is destroyed first (an error, an interruption) the temporary is removed.
// A final name that is a device or a pipe (/dev/null, /dev/stdout) is written directly.
#include <cstdio>
#include <string>

class OutputFile {
 public:
  // description names the output in messages (default: the final path in quotes).
  explicit OutputFile(std::string finalPath, std::string description = "");
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the temporary file (or the device) for writing through stream(). Returns an
  // empty string or a message naming the final path and the reason.
  std::string open();
  FILE* stream() { return stream_; }

  // For a program that writes the file itself (ffmpeg): creates the temporary file, a
  // regular file even when the final name is a device, whose path is writePath().
  std::string reserve();
  const std::string& writePath() const { return writePath_; }

  // Closes and renames into place (or copies onto a device). Returns "" or a message.
  std::string commit();

  const std::string& finalPath() const { return finalPath_; }
  std::string failure(const std::string& what) const;  // "cannot write <description>: what"

 private:
  std::string create(bool allowDirect);
  std::string closeStream();
  std::string finalPath_;
  std::string description_;
  std::string writePath_;
  FILE* stream_ = nullptr;
  bool device_ = false;     // the final name is a device or a pipe
  bool direct_ = false;     // stream_ writes straight into it
  bool temporary_ = false;  // writePath_ is ours to remove
};
