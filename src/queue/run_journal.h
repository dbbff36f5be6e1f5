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
  std::string plannedJob_;            // the job of the last Begin
  std::vector<JournalFile> planned_;  // its planned files
};

// What a caller already read of a data file (a scan reads each job's): its
// size and last write, -1 where unknown. Planning with it spares a look-up
// per job in the queue folder, which on a big folder or a share is what a
// journalled run costs most.
struct KnownFacts {
  std::int64_t size = -1;
  std::int64_t lastWrite = -1;
  bool Known() const { return size >= 0; }
};

// The planned files of a move for Begin: the data file, from
// folders.QueueFolder\dataName to the target folder under its lower-case
// name (the name a move takes when it is free), size and last write read
// at `from`.
std::vector<JournalFile> PlannedMoveFiles(const JobFolders& folders, TargetQueue target,
                                          const std::string& dataName,
                                          platform::FileServices& fs);
// The same with the data file's facts as the caller read them; `fs` is
// asked only when `known` is not Known().
std::vector<JournalFile> PlannedMoveFiles(const JobFolders& folders, TargetQueue target,
                                          const std::string& dataName, KnownFacts known,
                                          platform::FileServices& fs);
// The planned files of a final delete for Begin: data (to its claim path,
// ClaimPathOf, where a delete cut short after claiming it leaves it),
// control (when the data name ends in ".qdf") and QIF (when `qifName` is
// given and QifNameRefusal takes it), to "". A data name IsPlainFileName
// refuses plans nothing: nothing is touched.
std::vector<JournalFile> PlannedDeleteFiles(const std::string& queueFolder,
                                            const std::string& dataName,
                                            const std::string& qifName);

// The files of a move: the data file, from and to (to "" when it did not
// move), with size and last write read at `to` through `fs`.
std::vector<JournalFile> FilesOfMove(const MoveResult& result, platform::FileServices& fs);
// The same without reading anything: size and last write -1, which
// RunJournal::Record fills from the job's planned files (a rename keeps
// both, so the file at `to` is the one planned).
std::vector<JournalFile> FilesOfMove(const MoveResult& result);
// The files a delete removed or tried: data, control, QIF, with to "" (the
// data file's to: its claim path when it was left there). Steps with no
// file (kNoFile, kNotAFileName) are left out.
std::vector<JournalFile> FilesOfDelete(const DeleteResult& result);
// "done", "gone" or "failed: REASON", as the tools report the job (a job
// deleted whose QIF name was refused is "done": the journal's outcomes are
// a closed set that undo and scripts read).
std::string OutcomeOfMove(const MoveResult& result);
std::string OutcomeOfDelete(const DeleteResult& result);

}  // namespace sorvane::queue
