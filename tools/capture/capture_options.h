#pragma once
// Command line of tarn-capture.
#include <string>

struct CaptureOptions {
  std::string timesFile;  // --times: one song time per line
  std::string rawFile;    // --raw: frames appended as little-endian 32-bit words
};

// Parses argv into options. Returns an empty string, or a message for the user.
std::string parseCaptureOptions(int argc, char** argv, CaptureOptions& options);

extern const char* const CaptureUsage;
