#pragma once
// The ten 320x200 palette pictures the scenes read, and the four palettes they keep.
//
// Each file is read by fixed offsets: an 18-byte header skipped unread, a colour map of
// 256 three-byte entries (stored as the file holds them), then 200 rows of 320 index
// bytes in file order. The header is never examined.
#include <array>
#include <cstdint>
#include <string>

#include "base/screen.h"

constexpr int PictureWidth = ScreenWidth;
constexpr int PictureHeight = ScreenHeight;
constexpr int PictureBytes = PictureWidth * PictureHeight;  // 64,000
constexpr int PaletteBytes = 768;
constexpr int TextureBlockBytes = 65536;  // a tunnel picture read as 256x256 texels

using Picture = std::array<uint8_t, PictureBytes>;
using Palette = std::array<uint8_t, PaletteBytes>;
// A tunnel picture: its 64,000 bytes followed by 1,536 bytes that stay zero.
using TextureBlock = std::array<uint8_t, TextureBlockBytes>;

struct Pictures {
  Picture qolLumo{}, zebLumo{}, joulua{}, code{}, music{}, graphics{}, design{}, naamake2{};
  TextureBlock tuUhh{}, tuHhu{};
  Palette qolLumoPalette{}, zebLumoPalette{}, naamake2Palette{}, tuUhhPalette{};
};

// Number of picture files, in load order.
constexpr int PictureFileCount = 10;
extern const char* const PictureFileNames[PictureFileCount];

// Loads one picture file by the fixed layout into picture (and palette, or a scratch
// area when palette is null). A file shorter than the layout leaves the unread rest of
// the buffers as they were. Returns an empty string, or a message naming the file and
// the problem when it cannot be opened as a regular file or a read of it fails.
std::string loadPictureFile(const std::string& path, uint8_t* picture, uint8_t* palette);

// Loads all ten pictures from directory (empty: the working directory) in load order.
// Stops at the first file that cannot be opened or read and returns its message.
std::string loadPictures(Pictures& pictures, const std::string& directory = "");
