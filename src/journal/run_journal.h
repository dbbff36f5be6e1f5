// The journal lines of one command's run (the window's Delete, Hold, ...,
// or one sorvane-queue command): the same run id, user, machine, program,
// action and folder on each line; the caller writes one line per job.
#pragma once

#include <string>
#include <vector>

#include "platform/file_services.h"
#include "journal/journal.h"

namespace sorvane::journal {

class RunJournal {
 public:
  // `writer` may be null: no journal is kept (a dry run; a script that
  // asked to go on without one), and every Record answers true.
  // `writer` must outlive it.
  RunJournal(JournalWriter* writer, std::string program, std::string action, std::string folder);

  const std::string& RunId() const { return base_.run; }
  bool Kept() const { return writer_ != nullptr; }

  // Writes the line that says a job is about to be touched, before it is:
  // outcome "started", `planned` giving each file's `from`, the `to` it is
  // meant to reach ("" for a delete) and its size and last write now. A
  // run killed between Begin and Record leaves "started" as the job's last
  // line: the journal then still names every job the run may have
  // changed, and an undo looks for the file at its planned `to` (checked
  // against that size and last write). True when written or no journal is
  // kept; false with `why` otherwise, and the job must not be touched.
  bool Begin(const std::string& job, std::vector<JournalFile> planned, std::string& why);

  // Writes the line of one job: a file with no size (-1) and a `to` takes
  // the size and last write of the file of the same `from` that the job's
  // Begin planned; then the time now, the run's fields, `job`,
  // `files` and `outcome`, with `undoes` set on an undo's lines. True when
  // written or when no journal is kept; false with `why` otherwise.
  bool Record(const std::string& job, std::vector<JournalFile> files, const std::string& outcome,
              std::string& why, const std::string& undoes = "");

 private:
  void TakePlannedFacts(const std::string& job, std::vector<JournalFile>& files) const;

  JournalWriter* writer_;
  JournalEntry base_;
  RunLines lines_;    // of base_
  std::string line_;  // the line being written
  std::string plannedJob_;            // the job of the last Begin
  std::vector<JournalFile> planned_;  // its planned files
};

}  // namespace sorvane::journal
