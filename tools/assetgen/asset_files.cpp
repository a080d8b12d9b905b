#include "asset_files.h"

#include <filesystem>
#include <fstream>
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

std::string writeAssets(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(fs::path(dir), error);
  if (error || !fs::is_directory(fs::path(dir)))
    return "cannot create directory '" + dir + "'" + (error ? ": " + error.message() : "");
  for (const AssetFile& file : assetFiles()) {
    const fs::path path = fs::path(dir) / file.name;
    const std::vector<uint8_t> bytes = file.make();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) return "cannot write '" + path.string() + "'";
  }
  return "";
}

}  // namespace assetgen
