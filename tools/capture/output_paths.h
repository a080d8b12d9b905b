#pragma once
// Two outputs of one run given the same file (--raw X --wav X, or one path spelled two
// ways: ./X, a/../X, a link to X) would silently lose one of them; a times file given as
// the output would be read while it grows. Refused before any work, naming both options.
#include <string>

#include "capture_options.h"

// Returns "" or a message. /dev/null may take any number of outputs.
std::string checkOutputPaths(const CaptureOptions& options);
