// The eleven files the demo reads from its working directory, and writing them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct AssetFile {
  const char* name;
  std::vector<uint8_t> (*make)();
};

// The ten pictures in the demo's load order, then the module.
const std::vector<AssetFile>& assetFiles();

// Writes every file into dir, creating dir (and its parents) if missing. Returns an empty
// string on success, otherwise a message naming the path that could not be written.
std::string writeAssets(const std::string& dir);

}  // namespace assetgen
