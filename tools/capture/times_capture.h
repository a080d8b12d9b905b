#pragma once
#include <string>
#include <vector>

// Reads one song time per line (blank lines ignored). Returns an empty string, or a
// message naming the file and the offending line.
std::string readSongTimes(const std::string& path, std::vector<float>& times);

// One frame pass per time, exactly as the demo's loop does it, with the frames' 200
// shown rows appended to rawPath. Pictures are read from the working directory.
// Returns an empty string or a message; on failure no partial frame is left in rawPath.
std::string captureTimes(const std::vector<float>& times, const std::string& rawPath);
