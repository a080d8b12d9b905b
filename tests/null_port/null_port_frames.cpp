// The demo's own entry sequence on the null port, every frame written out: the program
// runDemo is in every port, with the simulated device playing 1/60 s of the song between
// two frames. Its frames must be the playing capture's at 60 fps (frame k hears sample
// k * 735 in both), which tests/digests holds them to.
// Usage (in a directory with the pictures and the module): null-port-frames RAW_FILE
#include <cstdio>

#include "driver/entry.h"
#include "platform/null/null_port.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: null-port-frames RAW_FILE\n");
    return 2;
  }
  NullPortSetup setup;
  setup.rawFramesFile = argv[1];
  setUpNullPort(setup);
  return runDemo(nullptr);
}
