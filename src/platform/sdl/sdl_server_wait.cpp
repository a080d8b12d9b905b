#include "sdl_server_wait.h"

#include <SDL.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/posix/stop_signals.h"
#include "sdl_stop_signals.h"

namespace {
std::atomic<bool> abandoned{false};

// What the caller and the calling thread share; the thread keeps it alive when the
// caller has stopped waiting.
struct Pending {
  std::mutex mutex;
  std::condition_variable done;
  bool returned = false;
};
}  // namespace

bool abandonedServerCall() { return abandoned.load(); }

ServerAnswer callServer(const std::function<void()>& call, const std::function<bool()>& quitAsked) {
  if (stopSignalNumber() != 0) return ServerAnswer::Stopped;
  auto pending = std::make_shared<Pending>();
  std::thread thread;
  // The stop signals stay with the waiting thread, which looks at them.
  sigset_t stop = stopSignalSet(), before;
  pthread_sigmask(SIG_BLOCK, &stop, &before);
  try {
    thread = std::thread([pending, call] {
      call();
      SDL_TLSCleanup();  // SDL's per-thread state (its error text), which SDL frees only
                         // for threads of its own
      std::lock_guard<std::mutex> lock(pending->mutex);
      pending->returned = true;
      pending->done.notify_all();
    });
  } catch (const std::exception&) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!thread.joinable()) {
    call();  // no thread to spare: the call is made here, unguarded
    return ServerAnswer::Answered;
  }
  // A signal handler cannot wake a condition variable: the wait looks at the signal's
  // flag (and asks about quitting) every 20 ms.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(ServerAnswerSeconds);
  ServerAnswer answer = ServerAnswer::Answered;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(pending->mutex);
      if (pending->done.wait_for(lock, std::chrono::milliseconds(20),
                                 [&] { return pending->returned; }))
        break;
    }
    if (stopSignalNumber() != 0)
      answer = ServerAnswer::Stopped;
    else if (quitAsked && quitAsked())
      answer = ServerAnswer::Quit;
    else if (std::chrono::steady_clock::now() >= limit)
      answer = ServerAnswer::Silent;
    if (answer != ServerAnswer::Answered) break;
  }
  if (answer == ServerAnswer::Answered) {
    thread.join();
  } else {
    abandoned = true;
    thread.detach();  // it ends with the process
  }
  return answer;
}
