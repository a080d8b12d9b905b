#pragma once
// An output that appears under its final name only when it is complete. Bytes go to a
// working file in the final name's folder, linked or renamed over the final name by
// commit(); if the object is destroyed first (an error, an interruption) the working
// file goes. The working file is created exclusively, never through a link: unnamed
// (O_TMPFILE) where the file system allows, so nothing is left behind even by a kill,
// else under a short random name no one can predict. Its folder is held by descriptor,
// so clean-up finds the file wherever the folder has been moved, and a commit into a
// folder that is no longer at its path is refused. A final name that is a link writes
// the file it points to. A final name that is a device or a pipe (/dev/null,
// /dev/stdout) is written directly.
#include <cstdio>
#include <string>

class OutputFile {
 public:
  // description names the output in messages (default: the final path in quotes).
  explicit OutputFile(std::string finalPath, std::string description = "");
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the working file (or the device) for writing through stream(). Returns an
  // empty string or a message naming the final path and the reason.
  std::string open();
  FILE* stream() { return stream_; }

  // For a file another program opens by its path (ffmpeg): a working file with a name,
  // writePath(). reserve() leaves it closed for that program to write, and makes it a
  // regular file even when the final name is a device; openNamed() also opens stream().
  std::string reserve();
  std::string openNamed();
  const std::string& writePath() const { return writePath_; }

  // Closes and moves into place (or copies onto a device). Returns "" or a message.
  std::string commit();

  const std::string& finalPath() const { return finalPath_; }
  std::string failure(const std::string& what) const;  // "cannot write <description>: what"

 private:
  std::string create(bool allowDirect, bool named);
  std::string closeStream();
  std::string moveIntoPlace();
  void discard();
  std::string finalPath_;
  std::string description_;
  std::string writePath_;
  std::string folder_;    // the folder the output goes to (after following a link)
  std::string name_;      // its name there
  std::string workName_;  // the working file's name in folder_; empty while unnamed
  int folderFd_ = -1;     // folder_, held open
  int fd_ = -1;           // the unnamed working file (stream_ writes through it)
  FILE* stream_ = nullptr;
  bool device_ = false;     // the final name is a device or a pipe
  bool direct_ = false;     // stream_ writes straight into it
  bool temporary_ = false;  // a working file exists and is ours to remove
};
