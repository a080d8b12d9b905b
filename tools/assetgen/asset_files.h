// The eleven files the demo reads from its working directory, and writing them all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct AssetFile {
  const char* name;
  std::vector<uint8_t> (*make)();
};

// The ten pictures in the demo's load order, then the module.
const std::vector<AssetFile>& assetFiles();

// Writes every file into dir, creating dir (and its parents) if missing. Each file
// appears under its name only once it is complete. Returns an empty string on success,
// a message naming the path that could not be written and why, or InterruptedMessage
// when stopRequested (looked at before each file) says so.
constexpr const char* InterruptedMessage = "interrupted";
std::string writeAssets(const std::string& dir, const std::function<bool()>& stopRequested = {});

}  // namespace assetgen
