#pragma once
// Two outputs of one run given the same file (--raw X --wav X, or one path spelled two
// ways: ./X, a/../X, a link to X) would silently lose one of them; an output that is one
// of the run's own inputs (the times file, the module, a picture) would be read while it
// is rewritten, and the next run would fail. Refused before any work, naming the options.
#include <string>

#include "capture_options.h"

// The module the capture reads from its working directory, as the demo does.
constexpr const char* ModuleFileName = "pakuri2.s3m";

// Returns "" or a message. /dev/null may take any number of outputs.
std::string checkOutputPaths(const CaptureOptions& options);
