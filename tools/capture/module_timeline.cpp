#include "module_timeline.h"

size_t ModuleTimeline::render(int16_t* out, size_t frames) {
  // The stream may hand back less than asked before its end; fill the request.
  size_t done = 0;
  while (done < frames) {
    const size_t got = stream_.render(out + done * 2, frames - done);
    if (got == 0) break;
    done += got;
  }
  return done;
}
