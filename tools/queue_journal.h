// The journal of one changing sorvane-queue run: opened before the first
// job in the journal folder (journal::JournalFolder) under this machine's
// name, and what a line that could not be written means for the run, said
// on standard error. A dry run keeps none.
#pragma once

#include <optional>
#include <string>

#include "actions/job_journal.h"
#include "journal/journal.h"
#include "journal/run_journal.h"
#include "queue/safe_rename.h"

namespace sorvane::tools {

class QueueRunJournal {
 public:
  // Opens the journal for a run of `action` (the journal's action name) on
  // `folder`. On success says "sorvane-queue: run RUNID, journal PATH" on
  // stderr. When it cannot be opened: a required journal says
  // "sorvane-queue: the journal cannot be written: WHY; stopped before the
  // first job" and the run must not start (Ready() false); an optional one
  // warns once and the run goes on without it. kDryRun opens nothing and
  // says nothing; the run still has an id.
  QueueRunJournal(const std::string& action, const std::string& folder,
                  actions::JournalNeed need, queue::RunMode mode);
  QueueRunJournal(const QueueRunJournal&) = delete;
  QueueRunJournal& operator=(const QueueRunJournal&) = delete;

  bool Ready() const { return ready_; }
  const std::string& RunId() const { return run_->RunId(); }
  actions::JobJournal& Jobs() { return jobs_; }

  // Says on stderr what the fault of one job's line means. True when the
  // run must stop before its next job (a required journal):
  //   "sorvane-queue: the journal cannot be written: WHY; stopped before
  //    the next job";
  // an optional journal warns, once per run, that the run goes on without.
  bool Report(const std::string& fault);

 private:
  void Warn(const std::string& why);

  actions::JournalNeed need_;
  journal::JournalWriter writer_;
  std::optional<journal::RunJournal> run_;  // always set once made
  actions::JobJournal jobs_{nullptr, actions::JournalNeed::kRequired};
  bool ready_ = true;
  bool warned_ = false;
};

}  // namespace sorvane::tools
