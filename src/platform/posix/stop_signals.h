#pragma once
// The signals that ask a program to stop, as a terminal, a session or a supervisor sends
// them: the terminal hung up (SIGHUP), Ctrl-\ (SIGQUIT), Ctrl-C (SIGINT), kill and
// timeout (SIGTERM). Every program handles all four alike: it finishes or undoes what it
// was writing and exits 128 + the signal's number.
//
// The handlers are installed without SA_RESTART, so that a call waiting on a pipe, a
// FIFO or a device returns EINTR and the program can look at its flag. A write to a pipe
// whose reader has gone (SIGPIPE) or past a file-size limit (SIGXFSZ) would kill the
// program without a word and leave its working files: both are ignored, and the write
// fails with EPIPE or EFBIG instead, which the program reports. A hang-up that was
// already ignored when the program started (nohup) stays ignored: the user asked for the
// program to outlive the terminal. (Windows has SIGINT and SIGTERM only, and neither of
// the other two.)
#include <csignal>

#ifdef _WIN32
constexpr int StopSignals[] = {SIGINT, SIGTERM};
#else
constexpr int StopSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
#endif

inline void installStopSignalHandler(void (*handler)(int)) {
#ifdef _WIN32
  for (const int number : StopSignals) std::signal(number, handler);
#else
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int number : StopSignals) sigaddset(&action.sa_mask, number);  // one at a time
  action.sa_flags = 0;                                                      // no SA_RESTART
  for (const int number : StopSignals) {
    struct sigaction before {};
    if (number == SIGHUP && sigaction(number, nullptr, &before) == 0 &&
        before.sa_handler == SIG_IGN)
      continue;
    sigaction(number, &action, nullptr);
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

#ifndef _WIN32
// The stop signals as a set, for threads that leave them to the thread that waits.
inline sigset_t stopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : StopSignals) sigaddset(&set, number);
  return set;
}
#endif
