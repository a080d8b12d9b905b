/*
 * Opens the log with the C library alone.
 */
#include "platform/log_file.h"

// Empties an existing file at once; failure returns null, notice untouched.
FILE* openLogFile(const char* fileName, std::string&) { return std::fopen(fileName, "wt"); }
