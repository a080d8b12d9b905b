// The pictures and the module made in the page, for the one-file page (tarn.html), which
// carries the asset generator instead of the eleven files: the same generator the build
// runs, so the same bytes. The page calls tarn_web_make_asset(i) for i = 0, 1, ...
// (giving the browser a turn in between, to show its progress) until it returns 0.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "asset_files.h"

namespace {
std::string madeProblem;
}

extern "C" {
// Writes the index-th file into the working directory: 1, 0 past the last file, -1 when
// it could not be written (the reason in tarn_web_made_asset_problem).
EMSCRIPTEN_KEEPALIVE int tarn_web_make_asset(int index) {
  const std::vector<assetgen::AssetFile>& files = assetgen::assetFiles();
  if (index < 0 || size_t(index) >= files.size()) return 0;
  const assetgen::AssetFile& file = files[size_t(index)];
  const std::vector<uint8_t> bytes = file.make();
  FILE* out = std::fopen(file.name, "wb");
  const bool wrote = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (out) std::fclose(out);
  if (wrote) return 1;
  madeProblem = std::string("cannot make \"") + file.name + "\" in the page's memory";
  return -1;
}

EMSCRIPTEN_KEEPALIVE int tarn_web_made_asset_count() {
  return static_cast<int>(assetgen::assetFiles().size());
}

EMSCRIPTEN_KEEPALIVE const char* tarn_web_made_asset_name(int index) {
  const std::vector<assetgen::AssetFile>& files = assetgen::assetFiles();
  return index >= 0 && size_t(index) < files.size() ? files[size_t(index)].name : "";
}

EMSCRIPTEN_KEEPALIVE const char* tarn_web_made_asset_problem() { return madeProblem.c_str(); }
}
