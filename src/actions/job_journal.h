// The journal of one sorvane-queue run as its jobs see it: a line that says
// a job is about to be touched, then its outcome, and what a line that
// could not be written means for the run. A required journal that fails
// keeps the job it was about to touch untouched and stops the run; an
// optional one (a script that asked to go on without it) is dropped at its
// first fault and the run goes on.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "journal/journal.h"
#include "journal/run_journal.h"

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
  JobJournal(journal::RunJournal* journal, JournalNeed need);

  // True while lines are written (a journal given, not dropped).
  bool Kept() const { return journal_ != nullptr; }
  // The run id of the journal given ("" without one).
  const std::string& RunId() const;

  // RunJournal::Begin. A fault of a required journal answers mayTouch
  // false; an optional one is dropped and answers mayTouch true.
  JournalStep Begin(const std::string& job, std::vector<journal::JournalFile> planned);

  // RunJournal::Record. The job is touched by then, so mayTouch is always
  // true; a fault of an optional journal drops it, one of a required
  // journal keeps it (the caller stops the run).
  JournalStep Record(const std::string& job, std::vector<journal::JournalFile> files,
                     const std::string& outcome, const std::string& undoes = "");

 private:
  JournalStep Fault(std::string why, bool touched);

  journal::RunJournal* journal_;
  JournalNeed need_;
  std::string runId_;
};

// What a job's work tells the journal once it is done.
struct JournalRecord {
  std::vector<journal::JournalFile> files;
  std::string outcome;
  std::string undoes;  // an undo's lines: the run undone
};

// What came of one job under the journal.
struct JournalledJob {
  bool touched = false;  // false: a required journal could not write the
                         // line before the job, which was left alone
  std::string fault;     // a line could not be written: why; "" when none
};

// The one sequence every action on a job goes through, the window's and
// the tools' alike: the job's "started" line with the files `plan()`
// gives, then `act()`, which does the work and returns what to record,
// then its outcome line. `journal` null, or not kept: no line is written
// and `plan` is not called (planning may read the files). A required
// journal that cannot write the first line leaves the job alone: `act`
// is not called.
template <class Plan, class Act>
JournalledJob RunJournalled(JobJournal* journal, const std::string& job, Plan&& plan, Act&& act) {
  JournalledJob result;
  if (journal != nullptr && journal->Kept()) {
    JournalStep begun = journal->Begin(job, plan());
    result.fault = std::move(begun.fault);
    if (!begun.mayTouch) return result;
  }
  result.touched = true;
  JournalRecord record = act();
  if (journal == nullptr || !journal->Kept()) return result;
  JournalStep recorded =
      journal->Record(job, std::move(record.files), record.outcome, record.undoes);
  if (!recorded.fault.empty()) result.fault = std::move(recorded.fault);
  return result;
}

}  // namespace sorvane::actions
