// sorvane-list's stop on SIGINT and SIGTERM. The two signals are blocked in
// the process (the scan's reader threads start later and inherit that, so
// no read is ever cut short) and taken by one watcher thread, which raises
// a flag the scan asks about after each entry. Header-only; on Windows the
// console's Ctrl+C and close events stand in for the two signals.
#pragma once

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>
#else
#include <windows.h>

#include <atomic>
#endif

namespace sorvane::tools {

#ifndef _WIN32

class StopSignals {
 public:
  // Blocks SIGINT and SIGTERM in the calling thread, and so in every
  // thread it starts from now on, and starts the watcher. Make it before
  // any other thread.
  StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    watcher_ = std::thread([this] { Watch(); });
  }
  // Ends the watcher; the signals stay blocked (the program is ending, and
  // one taken already has been answered by Signal()).
  ~StopSignals() {
    finished_.store(true);
    if (signal_.load() == 0) pthread_kill(watcher_.native_handle(), SIGTERM);
    watcher_.join();
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal taken so far (SIGINT or SIGTERM), 0 for none. Any thread.
  int Signal() const { return signal_.load(); }

  // 128 + the signal taken, the shell's status of a program it ended; 0 for
  // none. A signal still pending counts too, so one that came at the very
  // end is not lost.
  int ExitStatus() const {
    int s = Signal();
    if (s == 0) {
      sigset_t pending;
      if (sigpending(&pending) == 0) {
        if (sigismember(&pending, SIGINT) == 1) s = SIGINT;
        else if (sigismember(&pending, SIGTERM) == 1) s = SIGTERM;
      }
    }
    return s == 0 ? 0 : 128 + s;
  }

 private:
  void Watch() {
    for (;;) {
      int s = 0;
      if (sigwait(&set_, &s) != 0) continue;
      if (finished_.load()) return;
      int expected = 0;
      signal_.compare_exchange_strong(expected, s);
      return;
    }
  }

  sigset_t set_;
  std::atomic<bool> finished_{false};
  std::atomic<int> signal_{0};
  std::thread watcher_;
};

#else

// Windows: Ctrl+C and Ctrl+Break count as SIGINT, closing the console or
// ending the session as SIGTERM. The console calls the handler on a thread
// of its own; the scan asks about the flag after each entry.
class StopSignals {
 public:
  StopSignals() { ::SetConsoleCtrlHandler(&StopSignals::Handler, TRUE); }
  ~StopSignals() { ::SetConsoleCtrlHandler(&StopSignals::Handler, FALSE); }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  int Signal() const { return Taken().load(); }
  int ExitStatus() const {
    const int s = Signal();
    return s == 0 ? 0 : 128 + s;
  }

 private:
  static constexpr int kInterrupt = 2;   // SIGINT
  static constexpr int kTerminate = 15;  // SIGTERM

  static std::atomic<int>& Taken() {
    static std::atomic<int> taken{0};
    return taken;
  }
  static BOOL WINAPI Handler(DWORD event) {
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    int expected = 0;
    Taken().compare_exchange_strong(expected, interrupt ? kInterrupt : kTerminate);
    // Ctrl+C and Ctrl+Break wait for the scan to end in order; the others
    // end the process when the handler returns, whatever it answers.
    return TRUE;
  }
};

#endif

}  // namespace sorvane::tools
