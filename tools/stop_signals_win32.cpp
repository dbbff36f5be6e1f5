#include <windows.h>

#include <atomic>

#include "tools/stop_signals.h"

namespace sorvane::tools {
namespace {

constexpr int kInterrupt = 2;   // SIGINT
constexpr int kTerminate = 15;  // SIGTERM

// The console calls the handler on a thread of its own, with no object to
// hand it: the flag is the process's.
std::atomic<int> taken{0};

BOOL WINAPI Handler(DWORD event) {
  const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  int expected = 0;
  taken.compare_exchange_strong(expected, interrupt ? kInterrupt : kTerminate);
  // Ctrl+C and Ctrl+Break wait for the scan to end in order; the others
  // end the process when the handler returns, whatever it answers.
  return TRUE;
}

}  // namespace

struct StopSignals::Watcher {};

StopSignals::StopSignals() { ::SetConsoleCtrlHandler(&Handler, TRUE); }

StopSignals::~StopSignals() { ::SetConsoleCtrlHandler(&Handler, FALSE); }

int StopSignals::Signal() const { return taken.load(); }

int StopSignals::ExitStatus() const {
  const int s = Signal();
  return s == 0 ? 0 : 128 + s;
}

}  // namespace sorvane::tools
