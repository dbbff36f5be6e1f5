// What the journal says of one job's files: the files a move, delete or
// recycle plans to touch (for RunJournal::Begin), the files it touched (for
// RunJournal::Record) and its outcome as the tools report it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "journal/journal_line.h"
#include "platform/file_services.h"
#include "queue/job_ops.h"
#include "queue/job_recycle.h"

namespace sorvane::actions {

using journal::JournalFile;
using queue::DeleteResult;
using queue::JobFolders;
using queue::MoveResult;
using queue::RecycleResult;
using queue::TargetQueue;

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

// The planned files of a recycle for RunJournal::Begin: QIF (when
// `qifName` is given), control (data name ending in ".qdf") and data file,
// each to runFolder\<its name>, with size and last write read now.
std::vector<JournalFile> PlannedRecycleFiles(const std::string& queueFolder,
                                             const std::string& dataName,
                                             const std::string& qifName,
                                             const std::string& runFolder,
                                             platform::FileServices& fs);
// The same with the data file's facts as the caller read them (see
// KnownFacts); the control and QIF files are still read.
std::vector<JournalFile> PlannedRecycleFiles(const std::string& queueFolder,
                                             const std::string& dataName,
                                             const std::string& qifName,
                                             const std::string& runFolder, KnownFacts known,
                                             platform::FileServices& fs);

// The journal's files of a recycle: each step with a file, from and to
// (to "" when it did not move), size and last write read at `to`.
std::vector<JournalFile> FilesOfRecycle(const RecycleResult& result, platform::FileServices& fs);
// The same without reading anything, for RunJournal::Record to fill from
// the plan (as FilesOfMove(result)).
std::vector<JournalFile> FilesOfRecycle(const RecycleResult& result);

}  // namespace sorvane::actions
