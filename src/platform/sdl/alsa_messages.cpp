// Loads the same libasound that SDL will load (a second dlopen returns the same copy)
// and sets its error handler. The handle is kept for the life of the process, so the
// handler stays set however SDL opens and closes the library.
#include "alsa_messages.h"

#include <dlfcn.h>

namespace {
// ALSA's snd_lib_error_handler_t: file, line, function, errno, printf format, arguments.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void quietAlsaMessages() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;  // no ALSA here: nothing will print
  auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(&dropAlsaMessage);
}
