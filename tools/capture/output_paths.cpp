#include "output_paths.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "base/pictures.h"

namespace fs = std::filesystem;

namespace {
// The same file, however spelled: the same file on disk when both exist, otherwise the
// same absolute path once links, "." and ".." are resolved.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  // Reached when either path does not exist yet. weakly_canonical resolves the part that does and
  // tidies the rest by text, so with no directory new, new/../x.raw and x.raw still compare equal.
  const fs::path canonicalA = fs::weakly_canonical(fs::absolute(a, ec), ec);
  const fs::path canonicalB = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return !ec && canonicalA == canonicalB;
}

bool isDevNull(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec) && fs::equivalent(path, "/dev/null", ec);
}
}  // namespace

std::string checkOutputPaths(const CaptureOptions& o) {
  const std::vector<std::pair<const char*, const std::string*>> paths = {
      {"--times", &o.timesFile},
      {"--raw", &o.rawFile},
      {"--video", &o.videoFile},
      {"--png-dir", &o.pngDir},
      {"--wav", &o.wavFile},
      {"--contact-sheet", &o.contactSheetFile},
      {"--song-times", &o.songTimesFile}};
  // The files every capture reads from its working directory (--times reads its own).
  std::vector<std::pair<std::string, std::string>> inputs = {
      {ModuleFileName, "the module the capture plays"}};
  for (const char* picture : PictureFileNames)
    inputs.push_back({picture, "a picture the demo shows"});
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string& a = *paths[i].second;
    if (a.empty() || isDevNull(a)) continue;
    if (i > 0)  // every path but the times file is written
      for (const auto& [input, what] : inputs)
        if (sameFile(a, input))
          return std::string(paths[i].first) + " names \"" + a + "\", which is " + input + ", " +
                 what + ": give the output a path of its own";
    for (size_t j = i + 1; j < paths.size(); ++j) {
      const std::string& b = *paths[j].second;
      if (!b.empty() && sameFile(a, b))
        return std::string(paths[i].first) + " and " + paths[j].first + " name the same file (\"" +
               a + "\", \"" + b + "\"): give each a path of its own";
    }
  }
  return {};
}
