/*
 * Holds the platform-neutral part of the video window: the constructor builds the colour table,
 * and takeFrame records the mode and gives the frame zeroed pixel memory. That memory belongs to
 * the window object, so the frame's pointer is good only while the object lives and takeFrame is
 * not called again.
 */
#include <new>

#include "platform/pixel_convert.h"
#include "platform/port.h"
#include "platform/services.h"

videowin::videowin() {
  logLine("building LUT for 16->32bit conversion...\n");
  buildRgb565To32(rgb565To32);
  logLine("done...\n");
}

bool videowin::takeFrame(FrameBuffer& frame, int frameWidth, int frameHeight, int frameDepth,
                         int frameFullScreen) {
  logLine("video interface creation starts...\n");
  fullScreen = frameFullScreen, width = frameWidth, height = frameHeight, depth = frameDepth;
  if (depth != 16 && depth != 32) {
    const char* text = "Only 16 and 32 bits are supported by class videowin.";
    showMessageBox(text, "Error");
    logLine("Only 16 and 32 bits are supported by class videowin.\n");
    return false;
  }
  // Negative sizes count as 0 before the cast, which would otherwise wrap them to huge values; 320
  // x 200 gives 64000 pixels.
  const size_t count = size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0);
  try {
    if (depth == 16) {
      pixels16_.assign(count, 0);
      frame.pixels16 = pixels16_.data();
    } else {
      pixels32_.assign(count, 0);
      frame.pixels32 = pixels32_.data();
    }
  } catch (const std::bad_alloc&) {
    showMessageBox("error", "unable to allocate the frame's pixel memory");
    logLine("unable to allocate the frame's pixel memory\n");
    return false;
  }
  frame.width = width, frame.height = height, frame.depth = depth;
  return true;
}
