// sorvane-list's stop on SIGINT and SIGTERM. The two signals are blocked in
// the process (the scan's reader threads start later and inherit that, so
// no read is ever cut short) and taken by one watcher thread, which raises
// a flag the scan asks about after each entry. On Windows the console's
// Ctrl+C and Ctrl+Break stand in for SIGINT, closing the console or ending
// the session for SIGTERM. The system parts are in stop_signals_posix.cpp
// and stop_signals_win32.cpp.
#pragma once

#include <memory>

namespace sorvane::tools {

class StopSignals {
 public:
  // Blocks SIGINT and SIGTERM in the calling thread, and so in every
  // thread it starts from now on, and starts the watcher (on Windows:
  // installs the console's handler). Make it before any other thread.
  StopSignals();
  // Ends the watcher; the signals stay blocked (the program is ending, and
  // one taken already has been answered by Signal()).
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal taken so far (SIGINT or SIGTERM), 0 for none. Any thread.
  int Signal() const;

  // 128 + the signal taken, the shell's status of a program it ended; 0 for
  // none. On POSIX a signal still pending counts too, so one that came at
  // the very end is not lost.
  int ExitStatus() const;

 private:
  struct Watcher;
  std::unique_ptr<Watcher> watcher_;
};

}  // namespace sorvane::tools
