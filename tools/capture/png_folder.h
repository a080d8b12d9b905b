#pragma once
// The folder of --png-dir, made ready before the first frame. Frames of an earlier, longer
// capture left beside this run's would read as one capture; such a folder is refused by
// name, or its frames (frame_NNNNNN.png, nothing else) removed first when asked.
#include <string>

// Makes dir (and its parents) if missing. Returns "" or a message; removed, when
// frames were cleared, says how many.
std::string preparePngFolder(const std::string& dir, bool clearFrames, std::string& removed);
