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
  std::string wavFile;           // --wav: the sound of the frames written
  std::string contactSheetFile;  // --contact-sheet: thumbnails of the whole demo
  std::string songTimesFile;     // --song-times: each written frame's song time
  int fps = 60;
  int scale = 4;          // --scale: video pixels per demo pixel
  double start = 0;       // --start: seconds
  double duration = -1;   // --duration: seconds; negative for the rest of the demo
  bool quiet = false;

  bool timesMode() const { return !timesFile.empty(); }
};

// Parses argv into options. Returns an empty string, "help", or a message for the user.
std::string parseCaptureOptions(int argc, char** argv, CaptureOptions& options);

extern const char* const CaptureUsage;
