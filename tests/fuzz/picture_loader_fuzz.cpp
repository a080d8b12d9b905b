// Fuzz target: any bytes as a picture file. The loader reads by fixed offsets and must
// neither crash nor write outside its buffers, whatever the file holds or lacks.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/tarn-fuzz-picture-" + std::to_string(getpid()) + ".tga";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  static Picture picture;
  static Palette palette;
  static TextureBlock block;
  loadPictureFile(path, picture.data(), palette.data());
  loadPictureFile(path, block.data(), nullptr);
  for (int i = PictureBytes; i < TextureBlockBytes; ++i)
    if (block[i] != 0) __builtin_trap();  // the texture's tail must stay zero
  return 0;
}
