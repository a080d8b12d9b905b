#pragma once
// Where an output path leads: the file a symbolic link (or a chain of them) points to,
// whether or not that file exists yet. Outputs write there, and two outputs are one file
// when their paths lead to one place.
#include <string>

// path itself when it is not a link; followed says whether a link was followed.
std::string linkTarget(const std::string& path, bool& followed);
