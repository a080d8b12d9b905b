#pragma once
// Opening tarn.log. The log is rewritten on every run, but never through whatever a
// folder unpacked from an archive may hold at its name: a symbolic link, or a second name
// of another file (a hard link), is replaced by a fresh log, and the notice says so. A
// second demo running in the same folder finds the log locked and keeps none rather than
// cutting the first one's short. Where the standard library is all there is (Windows),
// the file is simply opened for writing.
#include <cstdio>
#include <string>

// The open log, or null when there is none (a directory, no permission, in use). notice
// is set to a sentence for the user when the log was replaced or is not kept for a
// reason they would not guess; it is left empty otherwise.
FILE* openLogFile(const char* fileName, std::string& notice);
