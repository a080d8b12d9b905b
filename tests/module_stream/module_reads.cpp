// The module's samples as ModuleStream renders them in reads of the given sizes (one
// frame count a line): the sound a player that asked for those reads was handed.
// libopenmpt's samples depend on the read sizes, so a check of what a port played needs
// the port's own reads.
//
//   module_reads MODULE READS OUT.raw    -> 44,100 Hz 16-bit stereo, interleaved
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/openmpt/module_stream.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: module_reads MODULE READS OUT.raw\n");
    return 2;
  }
  ModuleStream stream;
  const std::string problem = stream.load(argv[1]);
  if (!problem.empty()) {
    std::fprintf(stderr, "module_reads: %s\n", problem.c_str());
    return 1;
  }
  std::ifstream reads(argv[2]);
  if (!reads) {
    std::fprintf(stderr, "module_reads: cannot read %s\n", argv[2]);
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary);
  std::vector<int16_t> samples;
  size_t frames = 0;
  while (reads >> frames) {
    samples.assign(2 * frames, 0);
    const size_t got = stream.render(samples.data(), frames);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(4 * got));
    if (got < frames) break;  // the song ended
  }
  if (!out) {
    std::fprintf(stderr, "module_reads: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
