// The one undo run of the window's Undo and `sorvane-queue undo`: which
// run, and which of its jobs, to undo (from the journal's lines, every one
// of which may be forged: the journal folder may be shared by every
// workstation), then per job a "started" line, the undo itself, its
// outcome line and the tally.
//
// Whom a line is trusted from: with this user's journal key, a line
// sealed by it (journal::SealOf) is proven; a line sealed by another key is
// forged and never used. A run with a proven line is read from its proven
// lines only; a run without one (written before the seal, or without a key)
// is undone by its name only, with a warning. The run's folder, user and
// machine are those of its first line; a line of the run that names
// another is left out, with a warning: it cannot be a line of that run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "actions/job_journal.h"
#include "platform/file_services.h"
#include "actions/job_undo.h"
#include "journal/journal.h"
#include "queue/safe_rename.h"

namespace sorvane::actions {

struct UndoRequest {
  std::string run;   // the run named ("" with last)
  bool last = false;  // the newest run of this user that is not undone
  std::string user, machine;  // this user and machine, for `last`
  std::string key;            // this user's journal key; "" none
  std::string recycleRoot;    // the [Delete] RecycleFolder setting; "" none
};

struct UndoPlan {
  std::string run;      // the run to undo; "" when there is none (`problem`)
  std::string problem;  // why there is nothing to undo
  // Of the run's first line.
  std::string action, folder, time, user, machine;
  std::size_t jobs = 0;  // its jobs an undo acts on, done or not
  // What is still to undo, last first: jobs an earlier undo of the run
  // settled ("moved back", "gone", "changed since") are left out, so that
  // an undo that was stopped is finished by the next one.
  std::vector<journal::JournalEntry> entries;
  std::string undoneBy;  // every job settled: the undo run that did it last
  std::optional<actions::UndoScope> scope;  // none: the folder is no queue folder
  std::vector<std::string> warnings;      // to tell before acting

  // "run RUN: ACTION of N jobs in FOLDER at TIME by USER on MACHINE".
  std::string Description() const;
};

// Plans the undo `request` asks for over the journal's lines (time order,
// as ReadJournal gives them, seals checked with request.key). `last`
// takes the newest run with a proven line by this user on this machine
// whose jobs are not all settled; without a key, the newest by the user's
// and machine's names, with a warning. A run named is taken as named.
UndoPlan PlanUndo(const std::vector<journal::JournalEntry>& journal, const UndoRequest& request);

// What an undo came to.
struct UndoTally {
  std::int64_t movedBack = 0, gone = 0, changed = 0, refused = 0, failed = 0;
  std::vector<std::string> notMovedBack;  // "JOB.QDF: reason"

  void Add(const std::string& job, const actions::UndoOutcome& outcome);
  std::int64_t Jobs() const { return movedBack + gone + changed + refused + failed; }
  // Every job moved back or gone.
  bool AllWell() const { return changed == 0 && refused == 0 && failed == 0; }
};

// One job of an undo.
struct UndoStep {
  const journal::JournalEntry* entry = nullptr;
  bool touched = false;   // false: its "started" line could not be written
                          // and the job was left alone; the run stops
  actions::UndoOutcome outcome;
  std::string fault;      // a journal line could not be written: why
};

// Undoes the plan's entries one by one: the undo's "started" line, the
// undo (actions::UndoEntryWithin the plan's scope; a plan without one
// refuses every job), its outcome line naming the run undone.
class UndoRun {
 public:
  // `plan`, `journal` and `fs` must outlive it.
  UndoRun(const UndoPlan& plan, JobJournal& journal, platform::FileServices& fs,
          queue::RunMode mode);

  bool Done() const { return next_ >= plan_.entries.size(); }
  UndoStep Next();
  const UndoTally& Tally() const { return tally_; }

 private:
  const UndoPlan& plan_;
  JobJournal& journal_;
  platform::FileServices& fs_;
  queue::RunMode mode_;
  std::size_t next_ = 0;
  UndoTally tally_;
};

}  // namespace sorvane::actions
