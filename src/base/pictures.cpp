#include "base/pictures.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

const char* const PictureFileNames[PictureFileCount] = {
    "qol-lumo.tga", "zeb-lumo.tga", "joulua.tga",   "code.tga",   "music.tga",
    "graphics.tga", "design.tga",   "naamake2.tga", "tu_uhh.tga", "tu_hhu.tga"};

namespace {
constexpr long HeaderBytes = 18;

std::string describeOpenFailure(const std::string& path, int error) {
  return "cannot open picture \"" + path + "\": " + std::strerror(error);
}
}  // namespace

std::string loadPictureFile(const std::string& path, uint8_t* picture, uint8_t* palette) {
  // A directory or device opens fine with fopen but is not a picture: refuse it by name.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) return describeOpenFailure(path, error.value());
  if (!std::filesystem::is_regular_file(status))
    return "cannot open picture \"" + path + "\": not a regular file";

  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return describeOpenFailure(path, errno);

  static uint8_t scratchPalette[PaletteBytes];  // dropped palettes land here, unread
  // A short file is read as far as it goes (the rest stays as it was); a read that
  // fails (an I/O error) is another matter: the picture would be shown half read.
  std::fseek(file, HeaderBytes, SEEK_SET);
  std::fread(palette ? palette : scratchPalette, 1, PaletteBytes, file);
  for (int row = 0; row < PictureHeight && !std::ferror(file); ++row)
    std::fread(picture + row * PictureWidth, 1, PictureWidth, file);
  const int readError = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (readError != 0) return "cannot read picture \"" + path + "\": " + std::strerror(readError);
  return {};
}

std::string loadPictures(Pictures& p, const std::string& directory) {
  struct Entry {
    uint8_t* picture;
    uint8_t* palette;
  };
  const Entry entries[PictureFileCount] = {
      {p.qolLumo.data(), p.qolLumoPalette.data()},
      {p.zebLumo.data(), p.zebLumoPalette.data()},
      {p.joulua.data(), nullptr},
      {p.code.data(), nullptr},
      {p.music.data(), nullptr},
      {p.graphics.data(), nullptr},
      {p.design.data(), nullptr},
      {p.naamake2.data(), p.naamake2Palette.data()},
      {p.tuUhh.data(), p.tuUhhPalette.data()},
      {p.tuHhu.data(), nullptr},
  };
  const std::string prefix = directory.empty() ? std::string() : directory + "/";
  for (int i = 0; i < PictureFileCount; ++i) {
    std::string error =
        loadPictureFile(prefix + PictureFileNames[i], entries[i].picture, entries[i].palette);
    if (!error.empty()) return error;
  }
  return {};
}
