#include "asset_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
      {"qol-lumo.tga", tga<makeTitleLogo>},
      {"zeb-lumo.tga", tga<makeGroupLogo>},
      {"joulua.tga", tga<makeWinterScene>},
      {"code.tga", tga<codeCredit>},
      {"music.tga", tga<musicCredit>},
      {"graphics.tga", tga<graphicsCredit>},
      {"design.tga", tga<designCredit>},
      {"naamake2.tga", tga<makeClosingPicture>},
      {"tu_uhh.tga", tga<makeWallTexture>},
      {"tu_hhu.tga", tga<makeGateTexture>},
      {"pakuri2.s3m", makeModuleFile},
  };
  return files;
}

namespace {
namespace fs = std::filesystem;

// Writes bytes under a temporary name beside path and renames it into place once it is
// complete, so that path is always either its old content or the whole new file. On
// failure the temporary file is removed and the message names path and the reason.
std::string writeWhole(const fs::path& path, const std::vector<uint8_t>& bytes) {
  const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".part");
  const auto failed = [&](int error) {
    std::remove(temporary.string().c_str());
    return "cannot write '" + path.string() + "': " + std::strerror(error);
  };
  FILE* out = std::fopen(temporary.string().c_str(), "wb");
  if (!out) return "cannot write '" + path.string() + "': " + std::strerror(errno);
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
                     std::fflush(out) == 0;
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
