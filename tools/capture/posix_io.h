#pragma once
// The POSIX file calls the capture's inputs and outputs use, also under MinGW (whose
// io.h has open, read, write and close, but not every flag).
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif

#include <cerrno>
#include <cstdio>
#include <string>

#include "stop_signal.h"

// Opens an output for writing without ever blocking in open(): a FIFO that no program
// reads yet (ENXIO) is tried again every 50 ms, saying once on stderr that it waits,
// until a reader comes or a stop is requested; then it returns -1 with errno EINTR. (A
// blocking open would need the signal to arrive inside the call: one that came just
// before it would be missed, and the capture would wait for ever.) The descriptor is
// left non-blocking. Windows has no FIFOs: a plain open.
inline int openOutput(const std::string& path, int flags, int mode = 0666) {
#ifdef _WIN32
  return ::open(path.c_str(), flags, mode);
#else
  bool said = false;
  for (;;) {
    if (stopRequested()) {
      errno = EINTR;
      return -1;
    }
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK, mode);
    if (fd >= 0 || (errno != ENXIO && errno != EINTR)) return fd;
    if (errno == ENXIO && !said) {
      std::fprintf(stderr, "tarn-capture: waiting for a program to read \"%s\"\n", path.c_str());
      said = true;
    }
    poll(nullptr, 0, 50);
  }
#endif
}
