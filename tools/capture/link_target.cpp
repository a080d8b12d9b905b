#include "link_target.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string linkTarget(const std::string& path, bool& followed) {
  followed = false;
  fs::path at(path);
  std::error_code ec;
  // As the system does, 40 links at most (a loop of links ends there).
  for (int depth = 0; depth < 40 && fs::is_symlink(fs::symlink_status(at, ec)); ++depth) {
    const fs::path target = fs::read_symlink(at, ec);
    if (ec) break;
    at = target.is_absolute() ? target : at.parent_path() / target;
    followed = true;
  }
  return at.string();
}
