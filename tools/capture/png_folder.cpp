/*
 * Makes sure a capture's PNG folder exists and holds no frames from an earlier run, which could
 * otherwise mix with the new ones. Frames found there are either refused or, if the caller allows
 * it, deleted; files with other names are left alone.
 */
#include "png_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
// frame_ and six or more digits, .png: the names a capture writes.
bool isFrameName(const std::string& name) {
  const std::string head = "frame_", tail = ".png";
  // The length test comes first: it keeps the subtraction below from wrapping and the digits at
  // six or more. frame_000042.png has exactly the minimum of 16 characters, while frame_42.png is
  // too short.
  if (name.size() < head.size() + 6 + tail.size() || name.compare(0, head.size(), head) != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  return std::all_of(name.begin() + head.size(), name.end() - tail.size(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}
}  // namespace

std::string preparePngFolder(const std::string& dir, bool clearFrames, std::string& removed) {
  const std::string named = "the PNG directory \"" + dir + "\"";
  std::error_code ec;
  const fs::file_status link = fs::symlink_status(dir, ec);
  // symlink_status looks at the link itself and status at its target, so this catches a link that
  // leads nowhere.
  if (fs::is_symlink(link) && !fs::exists(fs::status(dir, ec)))
    return "cannot make " + named + ": it is a link to \"" + fs::read_symlink(dir, ec).string() +
           "\", which does not exist";
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec))
    return "cannot make " + named + ": " + (ec ? ec.message() : std::string("not a directory"));

  std::vector<std::string> frames;
  // Names are collected before anything is removed, so the folder does not change under the
  // iterator.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (isFrameName(it->path().filename().string()))
      frames.push_back(it->path().filename().string());
  if (ec) return "cannot read " + named + ": " + ec.message();
  if (frames.empty()) return {};
  std::sort(frames.begin(), frames.end());
  const std::string count = std::to_string(frames.size());
  if (!clearFrames)
    return named + " already holds " + count + " frames (" + frames.front() + " to " +
           frames.back() +
           "), of another capture: give an empty folder, or add --clear-png-dir "
           "to remove them first";
  // remove() also returns false for a file already gone, so only a set `ec` counts as failure.
  for (const std::string& frame : frames)
    if (!fs::remove(fs::path(dir) / frame, ec) && ec)
      return "cannot clear " + named + " of its earlier frames: " + frame + ": " + ec.message();
  removed = "removed the " + count + " frames of an earlier capture from \"" + dir + "\" (" +
            frames.front() + " to " + frames.back() + ")";
  return {};
}
