#pragma once
// A program started with standard input, output or error closed would hand those
// numbers to the first files it opens: progress lines would land in an output file, an
// error message on the display connection. Every program calls this first thing: each
// closed one of descriptors 0-2 is opened on /dev/null. (Windows programs need nothing.)
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

inline void reopenClosedStandardStreams() {
#ifndef _WIN32
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken: this one, since those below it are open.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
#endif
}
