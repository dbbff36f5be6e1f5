// The journal of one sorvane-queue run as its jobs see it: a line that says
// a job is about to be touched, then its outcome, and what a line that
// could not be written means for the run. A required journal that fails
// keeps the job it was about to touch untouched and stops the run; an
// optional one (a script that asked to go on without it) is dropped at its
// first fault and the run goes on.
#pragma once

#include <string>
#include <vector>

#include "queue/journal.h"
#include "queue/run_journal.h"

namespace sorvane::actions {

enum class JournalNeed { kRequired, kOptional };

// What writing a line came to for the job at hand.
struct JournalStep {
  bool mayTouch = true;  // false: a required journal failed before the job;
                         // it must be left alone and the run stopped
  std::string fault;     // the line could not be written: why; "" when it
                         // was, or when no journal is kept
};

class JobJournal {
 public:
  // `journal` null: none is kept, every step answers {true, ""}.
  // `journal` must outlive it.
  JobJournal(queue::RunJournal* journal, JournalNeed need);

  // True while lines are written (a journal given, not dropped).
  bool Kept() const { return journal_ != nullptr; }
  // The run id of the journal given ("" without one).
  const std::string& RunId() const;

  // RunJournal::Begin. A fault of a required journal answers mayTouch
  // false; an optional one is dropped and answers mayTouch true.
  JournalStep Begin(const std::string& job, std::vector<queue::JournalFile> planned);

  // RunJournal::Record. The job is touched by then, so mayTouch is always
  // true; a fault of an optional journal drops it, one of a required
  // journal keeps it (the caller stops the run).
  JournalStep Record(const std::string& job, std::vector<queue::JournalFile> files,
                     const std::string& outcome, const std::string& undoes = "");

 private:
  JournalStep Fault(std::string why, bool touched);

  queue::RunJournal* journal_;
  JournalNeed need_;
  std::string runId_;
};

}  // namespace sorvane::actions
