/* A preloaded library that makes reads of one file fail part-way with EIO, as a bad
 * disk or a dropped network share would: TARN_FAIL_READ names the file (its last path
 * component), TARN_FAIL_AFTER how many bytes read before the failure (default 0).
 * It covers the two ways the programs read: fread (pictures, the module) and read
 * (the times file). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static FILE* failingFile;
static int failingFd = -1;
static size_t allowed, done;

static int isTarget(const char* path) {
  const char* target = getenv("TARN_FAIL_READ");
  if (!target || !path) return 0;
  const char* slash = strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  if (strcmp(name, target) != 0) return 0;
  const char* after = getenv("TARN_FAIL_AFTER");
  allowed = after ? (size_t)strtoull(after, NULL, 10) : 0;
  done = 0;
  return 1;
}

/* How much of a request may still be read; 0 once the failure point is reached. */
static size_t grant(size_t want) {
  const size_t left = allowed > done ? allowed - done : 0;
  return want < left ? want : left;
}

FILE* fopen(const char* path, const char* mode) {
  FILE* (*real)(const char*, const char*) = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen");
  FILE* file = real(path, mode);
  if (file && isTarget(path)) failingFile = file;
  return file;
}
FILE* fopen64(const char* path, const char* mode) { return fopen(path, mode); }

size_t fread(void* into, size_t size, size_t count, FILE* file) {
  size_t (*real)(void*, size_t, size_t, FILE*) =
      (size_t(*)(void*, size_t, size_t, FILE*))dlsym(RTLD_NEXT, "fread");
  if (file != failingFile || size == 0) return real(into, size, count, file);
  const size_t granted = grant(size * count) / size;
  const size_t got = granted ? real(into, size, granted, file) : 0;
  done += got * size;
  if (got < count && !feof(file)) {
    file->_flags |= 0x20; /* _IO_ERR_SEEN: what ferror reports */
    errno = EIO;
  }
  return got;
}

int fclose(FILE* file) {
  int (*real)(FILE*) = (int (*)(FILE*))dlsym(RTLD_NEXT, "fclose");
  if (file == failingFile) failingFile = NULL;
  return real(file);
}

int open(const char* path, int flags, ...) {
  int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) ? (mode_t)va_arg(args, int) : 0;
  va_end(args);
  const int fd = real(path, flags, mode);
  if (fd >= 0 && isTarget(path)) failingFd = fd;
  return fd;
}
int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) ? (mode_t)va_arg(args, int) : 0;
  va_end(args);
  return open(path, flags, mode);
}

ssize_t read(int fd, void* into, size_t size) {
  ssize_t (*real)(int, void*, size_t) = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
  if (fd != failingFd || size == 0) return real(fd, into, size);
  const size_t granted = grant(size);
  if (granted == 0) {
    errno = EIO;
    return -1;
  }
  const ssize_t got = real(fd, into, granted);
  if (got > 0) done += (size_t)got;
  return got;
}

int close(int fd) {
  int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "close");
  if (fd == failingFd) failingFd = -1;
  return real(fd);
}
