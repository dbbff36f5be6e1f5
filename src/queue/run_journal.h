// The journal lines of one command's run (the window's Delete, Hold, ...,
// or one sorvane-queue command): the same run id, user, machine, program,
// action and folder on each line; the caller writes one line per job.
#pragma once

#include <string>
#include <vector>

#include "platform/file_services.h"
#include "queue/job_ops.h"
#include "queue/journal.h"

namespace sorvane::queue {

class RunJournal {
 public:
  // `writer` may be null: no journal is kept (a dry run; a script that
  // asked to go on without one), and every Record answers true.
  // `writer` must outlive it.
  RunJournal(JournalWriter* writer, std::string program, std::string action, std::string folder);

  const std::string& RunId() const { return base_.run; }
  bool Kept() const { return writer_ != nullptr; }

  // Writes the line of one job: the time now, the run's fields, `job`,
  // `files` and `outcome`, with `undoes` set on an undo's lines. True when
  // written or when no journal is kept; false with `why` otherwise.
  bool Record(const std::string& job, std::vector<JournalFile> files, const std::string& outcome,
              std::string& why, const std::string& undoes = "");

 private:
  JournalWriter* writer_;
  JournalEntry base_;
};

// The files of a move: the data file, from and to (to "" when it did not
// move), with size and last write read at `to` through `fs`.
std::vector<JournalFile> FilesOfMove(const MoveResult& result, platform::FileServices& fs);
// The files a delete removed or tried: data, control, QIF, with to "".
// Steps with no file (kNoFile, kNotAFileName) are left out.
std::vector<JournalFile> FilesOfDelete(const DeleteResult& result);
// "done", "gone" or "failed: REASON", as the tools report the job.
std::string OutcomeOfMove(const MoveResult& result);
std::string OutcomeOfDelete(const DeleteResult& result);

}  // namespace sorvane::queue
