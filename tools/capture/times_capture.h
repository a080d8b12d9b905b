#pragma once
#include <string>

// The exact-output contract: the times file is read as a stream (see song_time_lines.h
// for its grammar), and each song time is one frame pass, exactly as the demo's loop
// does it, with the frame's 200 shown rows appended to rawPath as soon as it is drawn.
// Pictures are read from the working directory. Memory stays the same however long the
// file is, and a pipe or a FIFO may feed it.
//
// Returns an empty string or a message naming the file and the problem; on failure no
// frame of this run is left in rawPath. After a stop request, the whole frames drawn so
// far stay and the message, starting "interrupted", says how many.
std::string captureTimes(const std::string& timesPath, const std::string& rawPath);
