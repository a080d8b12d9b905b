#include "sdl_stop_signals.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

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
// The current server wait's message, said by the timer's handler once WarnAfter has
// passed (a timer, not a thread: the handler writes a prepared line with write(2)).
constexpr int WarnAfterSeconds = 5;
char waitMessage[512];
size_t waitMessageLength = 0;

void onWaitTimer(int) {
  if (waitMessageLength > 0) {
    const ssize_t written = ::write(STDERR_FILENO, waitMessage, waitMessageLength);
    (void)written;  // nothing more can be done in a handler
  }
}
}  // namespace

ServerWait::ServerWait(std::string server) {
  const std::string said = "tarn: " + server + " has not answered in " +
                           std::to_string(WarnAfterSeconds) +
                           " s; still waiting (Ctrl-C or any stop signal ends the demo)\n";
  waitMessageLength = std::min(said.size(), sizeof waitMessage);
  std::memcpy(waitMessage, said.data(), waitMessageLength);
  struct sigaction action {};
  action.sa_handler = onWaitTimer;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the wait itself goes on
  sigaction(SIGALRM, &action, nullptr);
  itimerval once{};
  once.it_value.tv_sec = WarnAfterSeconds;
  setitimer(ITIMER_REAL, &once, nullptr);
  atOnce = 1;
  if (stopSignal != 0) _exit(128 + stopSignal);  // one came just before
}

ServerWait::~ServerWait() {
  atOnce = 0;
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  waitMessageLength = 0;
}
