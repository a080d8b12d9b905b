#include "asset_files.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "module_song.h"
#include "pictures.h"

namespace assetgen {
namespace {

template <IndexedPicture (*Make)()>
std::vector<uint8_t> tga() {
  return encodeTga(Make());
}

IndexedPicture codeCredit() { return makeCreditPicture("code", "vireo"); }
IndexedPicture musicCredit() { return makeCreditPicture("music", "marrow"); }
IndexedPicture graphicsCredit() { return makeCreditPicture("graphics", "tessel"); }
IndexedPicture designCredit() { return makeCreditPicture("design", "quince"); }

}  // namespace

const std::vector<AssetFile>& assetFiles() {
  static const std::vector<AssetFile> files = {
      {"qol-lumo.tga", tga<makeTitleLogo>}, {"zeb-lumo.tga", tga<makeGroupLogo>},
      {"joulua.tga", tga<makeWinterScene>}, {"code.tga", tga<codeCredit>},
      {"music.tga", tga<musicCredit>},      {"graphics.tga", tga<graphicsCredit>},
      {"design.tga", tga<designCredit>},    {"naamake2.tga", tga<makeClosingPicture>},
      {"tu_uhh.tga", tga<makeWallTexture>}, {"tu_hhu.tga", tga<makeGateTexture>},
      {"pakuri2.s3m", makeModuleFile},
  };
  return files;
}

namespace {
namespace fs = std::filesystem;

#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0  // Windows: no symbolic links to follow in a folder we write
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

// A working name beside the file that no other run (nor anyone planting a link) can know
// in advance: two generators writing one folder each write their own, and a name planted
// beforehand is never opened (the file is created exclusively, never through a link).
std::string workingName() {
  static std::mt19937_64 random(
      std::random_device{}() ^
      uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
  const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".tarn-";
  for (int i = 0; i < 12; ++i) name += letters[random() % 36];
  return name;
}

FILE* createWorkingFile(const fs::path& folder, fs::path& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder / workingName();
    const int fd = ::open(temporary.string().c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_BINARY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      FILE* out = fdopen(fd, "wb");
      if (!out) ::close(fd);
      return out;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

// Writes bytes under a working name beside path and renames it into place once it is
// complete, so that path is always either its old content or the whole new file (a link
// standing at path is replaced, the file it led to left alone). On failure the working
// file is removed and the message names path and the reason.
std::string writeWhole(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::path temporary;
  const auto failed = [&](int error) {
    std::remove(temporary.string().c_str());
    return "cannot write '" + path.string() + "': " + std::strerror(error);
  };
  FILE* out = createWorkingFile(path.parent_path(), temporary);
  if (!out) return "cannot write '" + path.string() + "': " + std::strerror(errno);
  const bool wrote =
      std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
  const int writeError = errno;
  if (std::fclose(out) != 0 || !wrote) return failed(wrote ? errno : writeError);
#ifdef _WIN32
  std::remove(path.string().c_str());  // Windows renames only onto a free name
#endif
  if (std::rename(temporary.string().c_str(), path.string().c_str()) != 0) return failed(errno);
  return {};
}
}  // namespace

std::string writeAssets(const std::string& dir, const std::function<bool()>& stopRequested) {
  std::error_code error;
  fs::create_directories(fs::path(dir), error);
  if (error || !fs::is_directory(fs::path(dir)))
    return "cannot create directory '" + dir + "'" + (error ? ": " + error.message() : "");
  for (const AssetFile& file : assetFiles()) {
    if (stopRequested && stopRequested()) return InterruptedMessage;
    const std::string problem = writeWhole(fs::path(dir) / file.name, file.make());
    if (!problem.empty()) return problem;
  }
  return "";
}

}  // namespace assetgen
