/*
 * Blocks SIGINT and SIGTERM and waits for them on one watcher thread, which records the first one
 * taken and then returns, so any later one stays pending and blocked, which ExitStatus() can see.
 * The destructor raises `finished` before it wakes a watcher that is still waiting, so the wakeup
 * is not recorded as a signal.
 */
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include "tools/stop_signals.h"

namespace sorvane::tools {

struct StopSignals::Watcher {
  Watcher() {
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    thread = std::thread([this] { Watch(); });
  }

  void Watch() {
    for (;;) {
      int s = 0;
      // A failed sigwait has taken nothing, so it simply waits again.
      if (sigwait(&set, &s) != 0) continue;
      if (finished.load()) return;
      int expected = 0;
      signal.compare_exchange_strong(expected, s);
      return;
    }
  }

  sigset_t set;
  std::atomic<bool> finished{false};
  std::atomic<int> signal{0};
  std::thread thread;
};

StopSignals::StopSignals() : watcher_(std::make_unique<Watcher>()) {}

StopSignals::~StopSignals() {
  watcher_->finished.store(true);
  // Sends SIGTERM to the watcher only while it still waits; once a signal is recorded, it has
  // returned already.
  if (watcher_->signal.load() == 0) pthread_kill(watcher_->thread.native_handle(), SIGTERM);
  watcher_->thread.join();
}

int StopSignals::Signal() const { return watcher_->signal.load(); }

int StopSignals::ExitStatus() const {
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

}  // namespace sorvane::tools
