#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/log_file.h"

namespace {
constexpr int WriteFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Where a symbolic link points, for the notice.
std::string linkTarget(const char* fileName) {
  char target[PATH_MAX];
  const ssize_t length = readlink(fileName, target, sizeof target - 1);
  return length > 0 ? std::string(target, size_t(length)) : std::string("?");
}

// The name is a link (symbolic, or a second name of a file): take the name for a fresh
// log, leaving the file it led to as it was.
int replaceLink(const char* fileName, const std::string& what, std::string& notice) {
  if (unlink(fileName) != 0) {
    notice = std::string(fileName) + " is " + what + "; the demo does not write through it and " +
             "keeps no log (it cannot be replaced)";
    return -1;
  }
  const int fd = open(fileName, WriteFlags | O_CREAT | O_EXCL, 0666);
  notice = std::string(fileName) + " was " + what +
           (fd >= 0 ? "; replaced by this run's log (that file is untouched)"
                    : "; removed, and no log is kept (the name was taken again)");
  return fd;
}
}  // namespace

FILE* openLogFile(const char* fileName, std::string& notice) {
  // Not truncated yet: the log of another demo running here stays whole until the lock
  // says it is ours. Not blocking: a FIFO with no reader fails at once (ENXIO).
  int fd = open(fileName, WriteFlags | O_CREAT, 0666);
  struct stat st {};
  if (fd < 0 && errno == ELOOP && lstat(fileName, &st) == 0 && S_ISLNK(st.st_mode))
    fd = replaceLink(fileName, "a link to \"" + linkTarget(fileName) + "\"", notice);
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
    close(fd);
    fd = replaceLink(fileName, "a second name (a hard link) of another file", notice);
  }
  if (fd < 0 && notice.empty())
    notice = std::string(fileName) +
             (errno == ENXIO ? " is a FIFO that no program reads"
                             : " cannot be written (" + std::string(std::strerror(errno)) + ")") +
             "; this run keeps no log";
  if (fd < 0) return nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EAGAIN)) {
      close(fd);
      notice = std::string(fileName) +
               " is in use by another run of the demo in this folder; this run keeps no log";
      return nullptr;
    }
    if (ftruncate(fd, 0) != 0) {
      close(fd);
      return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  FILE* file = fdopen(fd, "w");
  if (!file) close(fd);
  return file;
}
