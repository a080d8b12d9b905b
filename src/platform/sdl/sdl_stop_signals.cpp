#include "sdl_stop_signals.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "platform/posix/stop_signals.h"
#include "platform/services.h"

namespace {
volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t inBox = 0;
volatile std::sig_atomic_t atOnce = 0;

// Shared with the box's child process (a page mapped before the fork): the child puts
// its process id here, the handler its signal. Each writes first and reads the other's
// after, so either the handler sees the child and kills it, or the child sees the
// signal and ends itself before it shows anything.
struct BoxChild {
  std::atomic<int> stop{0};
  std::atomic<pid_t> pid{0};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "used from a signal handler and across processes");
BoxChild* boxChild = nullptr;
pid_t demoPid = 0;

void onStopSignal(int number) {
  stopSignal = number;
  if (atOnce) _exit(128 + number);
  if (!inBox || !boxChild) return;
  boxChild->stop.store(number);
  const pid_t child = boxChild->pid.load();
  if (child > 0) kill(child, SIGKILL);
}

// In every child forked from the demo (SDL forks to show a box): it dies with the demo,
// and a box's child makes itself known, or ends at once after a stop.
void inForkedChild() {
#ifdef __linux__
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != demoPid) _exit(1);  // the demo ended before the line above
#endif
  if (!inBox || !boxChild) return;
  boxChild->pid.store(getpid());
  if (boxChild->stop.load() != 0) _exit(1);
}
}  // namespace

void installStopSignals() {
  demoPid = getpid();
  void* page =
      mmap(nullptr, sizeof(BoxChild), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page != MAP_FAILED) boxChild = new (page) BoxChild;
  pthread_atfork(nullptr, nullptr, inForkedChild);
  installStopSignalHandler(onStopSignal);
}

void setWaitingInBox(bool waiting) {
  if (boxChild) boxChild->pid.store(0);
  if (boxChild && stopSignal != 0) boxChild->stop.store(stopSignal);
  inBox = waiting ? 1 : 0;
}
bool boxEndedByStop() { return stopSignal != 0; }
int stopSignalNumber() { return stopSignal; }

namespace {
// The one watch over the current server wait: after WarnAfter it says, once, which
// server has not answered.
constexpr auto WarnAfter = std::chrono::seconds(5);
std::mutex watchMutex;
std::condition_variable watchEnded;
bool watching = false;
std::thread watcher;

void watch(std::string server) {
  const sigset_t stop = stopSignalSet();
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // the main thread takes the signals
  std::unique_lock<std::mutex> lock(watchMutex);
  if (watchEnded.wait_for(lock, WarnAfter, [] { return !watching; })) return;
  const std::string said = server + " has not answered in " + std::to_string(WarnAfter.count()) +
                           " s; still waiting (Ctrl-C or any stop signal ends the demo)";
  std::fprintf(stderr, "tarn: %s\n", said.c_str());
  logLine((said + "\n").c_str());
}
}  // namespace

ServerWait::ServerWait(std::string server) {
  {
    std::lock_guard<std::mutex> lock(watchMutex);
    watching = true;
  }
  try {
    watcher = std::thread(watch, std::move(server));
  } catch (const std::exception&) {
    // No thread for the watch: the wait is still ended by a signal, just not named.
  }
  atOnce = 1;
  if (stopSignal != 0) _exit(128 + stopSignal);  // one came just before
}

ServerWait::~ServerWait() {
  atOnce = 0;
  {
    std::lock_guard<std::mutex> lock(watchMutex);
    watching = false;
  }
  watchEnded.notify_all();
  if (watcher.joinable()) watcher.join();
}
