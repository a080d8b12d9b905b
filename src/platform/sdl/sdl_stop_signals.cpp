#include "sdl_stop_signals.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <new>

#include "platform/posix/stop_signals.h"
#include "platform/services.h"

namespace {
volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t inBox = 0;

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
  if (!inBox || !boxChild) return;
  boxChild->stop.store(number);
  const pid_t child = boxChild->pid.load();
  if (child > 0) kill(child, SIGKILL);
}

// A fork from the main thread, which lives as long as the demo: the parent-death signal
// is sent when the forking thread ends, so a child of a passing thread (a server call's,
// sdl_server_wait.h) would be killed with that thread.
pthread_t mainThread;
volatile bool forkOnMainThread = false;
void beforeFork() { forkOnMainThread = pthread_equal(pthread_self(), mainThread) != 0; }

// In every child forked from the demo's main thread (SDL forks to show a box): it dies
// with the demo, and a box's child makes itself known, or ends at once after a stop.
// Every child gets the stop signals unblocked, as a child of the main thread has them,
// whichever thread forked it.
void inForkedChild() {
  const sigset_t stop = stopSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  if (!forkOnMainThread) return;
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
  mainThread = pthread_self();
  pthread_atfork(beforeFork, nullptr, inForkedChild);
  installStopSignalHandler(onStopSignal);
}

void setWaitingInBox(bool waiting) {
  if (boxChild) boxChild->pid.store(0);
  if (boxChild && stopSignal != 0) boxChild->stop.store(stopSignal);
  inBox = waiting ? 1 : 0;
}
bool boxEndedByStop() { return stopSignal != 0; }
int stopSignalNumber() { return stopSignal; }

void endIfStopped() {
  if (stopSignal == 0) return;
  delete theLog;  // its closing line, as after Escape
  theLog = nullptr;
  std::exit(128 + stopSignal);
}
