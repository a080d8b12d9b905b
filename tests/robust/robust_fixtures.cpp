// tarn-robust-fixtures: writes the bad-input tests' own files.
//   tarn-robust-fixtures picture KIND IN.tga OUT.tga   a picture in another TGA layout
//   tarn-robust-fixtures modules DIR                   the small test modules
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_modules.h"
#include "tga_variants.h"

namespace {
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing flushes the buffer, so an error that shows only then, such as a full disk, still sets
  // the failure state tested below.
  out.close();
  if (!out) std::fprintf(stderr, "tarn-robust-fixtures: cannot write %s\n", path.c_str());
  return bool(out);
}

int picture(const std::string& kind, const std::string& in, const std::string& outPath) {
  std::ifstream file(in, std::ios::binary);
  const std::vector<uint8_t> source((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
  std::vector<uint8_t> out;
  std::string problem;
  // An IN that cannot be opened gives an empty source, which fails the size check in
  // makeTgaVariant. It is then reported as a layout problem, and OUT is not touched.
  if (!makeTgaVariant(kind, source, out, problem)) {
    std::fprintf(stderr, "tarn-robust-fixtures: %s: %s\n", in.c_str(), problem.c_str());
    return 1;
  }
  return writeFile(outPath, out) ? 0 : 1;
}

int modules(const std::string& dir) {
  // Stops at the first file that cannot be written, leaving the earlier ones on disk. DIR must
  // exist already, because opening a file creates no directories.
  for (const TestModule& module : makeTestModules())
    if (!writeFile(dir + "/" + module.fileName, module.bytes)) return 1;
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "picture") return picture(args[1], args[2], args[3]);
  if (args.size() == 2 && args[0] == "modules") return modules(args[1]);
  std::fputs("usage: tarn-robust-fixtures picture KIND IN.tga OUT.tga\n"
             "       tarn-robust-fixtures modules DIR\n", stderr);
  // Exit status 2 marks a wrong command line, 1 a picture or file that failed.
  return 2;
}
