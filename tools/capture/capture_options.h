#pragma once
// Command line of tarn-capture.
#include <string>

struct CaptureOptions {
  // The exact-output contract: given song times, frames appended raw.
  std::string timesFile;  // --times: one song time per line
  std::string rawFile;    // --raw: frames as little-endian 32-bit words

  // The demo as it plays, timed by the module rendered offline.
  std::string videoFile;         // --video: H.264 + AAC in MP4
  std::string pngDir;            // --png-dir: frame_NNNNNN.png per frame
  bool clearPngDir = false;      // --clear-png-dir: remove frames already in pngDir first
  std::string wavFile;           // --wav: the sound of the frames written
  std::string contactSheetFile;  // --contact-sheet: thumbnails of the whole demo
  std::string songTimesFile;     // --song-times: each written frame's song time
  int fps = 60;
  int scale = 4;            // --scale: video pixels per demo pixel
  bool smallVideo = false;  // --video-quality small: a file to send rather than to keep
  // The span written, in seconds (--start, --duration) or in song time (--from, --to).
  // A negative value is not given: from the start, or to the end of the demo.
  double start = 0;
  double duration = -1;
  double fromOrder = -1;
  double toOrder = -1;
  bool quiet = false;

  bool timesMode() const { return !timesFile.empty(); }
  bool orderSpan() const { return fromOrder >= 0 || toOrder >= 0; }
};

// Parses argv into options. Returns an empty string, "help", or a one-line message
// naming the problem.
std::string parseCaptureOptions(int argc, char** argv, CaptureOptions& options);

// A decimal number (digits with an optional point and exponent; no sign, no hex, no
// "inf" or "nan"), as options and times files write them. False when text is not one;
// a value too large for a double is +infinity.
bool parseDecimal(const char* text, double& value, bool signAllowed = false);

extern const char* const CaptureUsage;
