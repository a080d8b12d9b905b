#include "platform/pixel_convert.h"
#include "platform/services.h"
#include "platform/video.h"

videowin::videowin() {
  logLine("building LUT for 16->32bit conversion...\n");
  buildRgb565To32(rgb565To32);
  logLine("done...\n");
}
