// tarn on the null port: the demo run through with no window and no sound device, the
// question answered No, the device playing 1/60 s of the song between two frames.
#include "driver/entry.h"

int main() { return runDemo(nullptr); }
