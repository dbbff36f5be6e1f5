// The operations on one queue job, addressed by its file names: delete its
// files, move its data file to another queue, and the outside editor's
// command lines for its files. The window's commands and the command-line
// tool act on jobs through these alone. A name that could reach outside the
// queue folder never reaches a file call. One thread at a time (a move draws
// collision names from one process-wide generator).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/file_services.h"
#include "queue/safe_rename.h"

namespace sorvane::queue {

// The folders of one command.
struct JobFolders {
  std::string RootFolder;      // "P:\Mercury"
  std::string QueueSubfolder;  // "\Queue"
  std::string QueueFolder;     // the folder the jobs are in: root + queue
                               // subfolder + "", "\Wait" or "\Errors"
};

// The queue a move sends a job to.
enum class TargetQueue { kQueue, kWait, kErrors };

// RootFolder + QueueSubfolder, + "\Wait" or "\Errors" for those queues; never
// the folder the jobs are in.
std::string TargetFolderOf(const JobFolders& folders, TargetQueue queue);

// True when `name` can name a file inside the queue folder: not empty, no
// "\", "/" or ":", not "." or "..".
bool IsPlainFileName(const std::string& name);

// folder + "\" + name: the Windows-form path of a file in a folder.
std::string InFolder(const std::string& folder, const std::string& name);
// The part of a Windows-form path after its last "\" (all of it without one).
std::string FileNameOf(const std::string& path);
// The part of a Windows-form path before its last "\" ("" without one).
std::string FolderPartOf(const std::string& path);

// ---- Delete --------------------------------------------------------------------

// What a delete did with one file of the job.
enum class FileOutcome {
  kNoFile,       // no file to delete: an empty name, or no control file for a
                 // data file whose name does not end in ".qdf"
  kNotAFileName, // a name that could reach outside the queue folder: left alone
  kDeleted,      // deleted (a dry run: would be)
  kGone,         // nothing was there
  kFailed,       // something is there and stayed: read-only, in use, a folder;
                 // or a control file that could not be read for its QIF name
  kKept,         // not tried, as a step before it failed (a dry run: would
                 // fail): the data or control file is there and stays; for
                 // the QIF file, its name is unknown (path "")
};

struct FileStep {
  FileOutcome outcome = FileOutcome::kNoFile;
  std::string path;    // the file's path; "" for kNoFile and kNotAFileName
  std::string reason;  // kFailed: why the delete was refused, in the system's
                       // words ("Permission denied"); "" when the system gave
                       // none (a dry run that meets a folder). For a control
                       // file that could not be read, says so first.
};

struct DeleteResult {
  FileStep data, control, qif;
  // Where the data file was left when a delete stopped after claiming it
  // and could not give it its name back: its claim path; "" otherwise.
  std::string dataLeftAt;
  // Why the QIF name the job gave was not used, "QIF name "NAME" refused:
  // WHY" (QifNameRefusal); "" when it was used.
  std::string qifRefused;
  // The job was there when reached: its data file was found, deleted or not.
  bool JobWasThere() const;
  // No step failed or was left untried. A refused QIF name is no failure:
  // the job is deleted and the file it named is left alone.
  bool Succeeded() const;
};

// The QIF name a delete (or a recycle) of a job goes by, or why it cannot
// be known.
struct QifLookup {
  bool known = true;
  std::string name;
  std::string why;  // !known: what the failed control step reports
};

// Learns the QIF name from the control file at `controlPath` as the listing
// reads it: the name its first "DI: " line from line 2 on gives. `listed`
// (the caller's reading, may be empty) where the control file is not there
// (missing, hidden, a folder) or names none. A control file that is there
// but cannot be read up to that line gives !known, with why.
QifLookup LookUpQifName(const std::string& controlPath, const std::string& listed,
                        platform::FileServices& fs);

// Step 1 of DeleteJob alone: the QIF name a delete of folder\dataName goes
// by. For a data name ending in ".qdf" (any case) LookUpQifName on its
// control file with `listed` as the caller's reading; for any other name,
// or one IsPlainFileName refuses, `listed` as it is (nothing is read).
QifLookup LearnQifName(const std::string& queueFolder, const std::string& dataName,
                       const std::string& listed, platform::FileServices& fs);

// Why a job's QIF name must not be acted on, "" when it may: a name that
// leaves the queue folder (IsPlainFileName), one starting with "." (hidden
// on POSIX), and one ending in ".qdf" or ".qcf" in any letter case, which
// would be another job's data or control file. Control files are outside
// input: a "DI: " line may name anything.
std::string QifNameRefusal(const std::string& name);
// "QIF name "NAME" refused: WHY" for a name QifNameRefusal refuses; "" for
// one it takes and for no name.
std::string QifRefusalNote(const std::string& qifName);

// The name a delete gives a job's data file to claim the job before it
// touches any other of its files: dataPath + ".deleting". No listing takes
// it for a job (it does not end in ".qdf").
std::string ClaimPathOf(const std::string& dataPath);

// Deletes one job so that a second administrator or the server moving it
// meanwhile never costs it a file, and a delete cut short leaves a job the
// journal names:
//  1. the QIF name is learned first. Where the data name ends in ".qdf" (any
//     case) its control file is the data path with ".qcf" for its last four
//     characters, and the name is the one its first "DI: " line from line 2
//     on gives, as the listing reads it. `qifName` (the caller's reading, may
//     be empty) stands in where there is no control file, or it names none.
//     A control file that is there but cannot be read up to that line stops
//     the delete before anything goes: control kFailed, QIF and data kKept.
//     A QIF name QifNameRefusal refuses is never touched (qifRefused says
//     why); the rest of the job is still deleted.
//  2. the data file is claimed: renamed, never replacing, to
//     ClaimPathOf(dataPath). A rename that fails because the file is no
//     longer there (held, released, taken by the server) is kGone and
//     nothing else is touched; any other failure is kFailed, nothing else
//     touched.
//  3. the QIF file, then the control file are deleted. A step that fails
//     gives the data file its name back (data kKept, later steps kKept): the
//     job stays whole enough to retry. Should that rename fail too, the
//     data file stays at its claim path, dataLeftAt says so, data kFailed.
//  4. the claimed data file is deleted.
// A data name IsPlainFileName refuses touches nothing.
// kDryRun deletes nothing and tells what a delete would do, step by step.
DeleteResult DeleteJob(const std::string& queueFolder, const std::string& dataName,
                       const std::string& qifName, platform::FileServices& fs,
                       RunMode mode = RunMode::kChange);
// DeleteJob with step 1 taken by the caller just before (LearnQifName for
// the same job), so that a run whose journal names the QIF file before the
// delete reads the control file once: `learned` stands for the reading.
DeleteResult DeleteJob(const std::string& queueFolder, const std::string& dataName,
                       const QifLookup& learned, platform::FileServices& fs,
                       RunMode mode = RunMode::kChange);

// ---- Moves ---------------------------------------------------------------------

// Moves the data file folders.QueueFolder\dataName into the target queue
// through SafeRename: never replacing a file, under its lower-case name or a
// collision name. The control and QIF files stay where they are.
// kNotAFileName (nothing tried) for a name IsPlainFileName refuses. A dry
// run over several jobs judges each against the folders as they are: it
// does not see where the jobs before it would have gone.
MoveResult MoveJob(const JobFolders& folders, TargetQueue target, const std::string& dataName,
                   platform::FileServices& fs, RunMode mode = RunMode::kChange);

// MoveJob for the many jobs of one run, from folders.QueueFolder into one
// target queue: the folders are checked once, when it is made, and the
// target's names listed once (SafeRenamer). Each Move answers as MoveJob
// would.
class JobMover {
 public:
  JobMover(const JobFolders& folders, TargetQueue target, platform::FileServices& fs,
           RunMode mode = RunMode::kChange);
  MoveResult Move(const std::string& dataName);
  // See SafeRenamer::SetBeforeRename.
  void SetBeforeRename(SafeRenamer::BeforeRename hook) {
    renamer_.SetBeforeRename(std::move(hook));
  }

 private:
  SafeRenamer renamer_;
};

// "done", "gone" or "failed: REASON", as the tools report the job (a job
// deleted whose QIF name was refused is "done": the journal's outcomes are
// a closed set that undo and scripts read).
std::string OutcomeOfMove(const MoveResult& result);
std::string OutcomeOfDelete(const DeleteResult& result);

// ---- The outside editor ----------------------------------------------------------

// "EditPad.exe " + path, unquoted: one process per file.
std::string EditorCommandLine(const std::string& path);

// The data file, even for an empty name (the line then ends in "\").
std::vector<std::string> EditDataFileLines(const std::string& queueFolder,
                                           const std::string& dataName);
// The data file, then its control file when the path ends in ".qdf", any case.
std::vector<std::string> EditDataAndControlFileLines(const std::string& queueFolder,
                                                     const std::string& dataName);
// Every file the "DI: " lines of the control file name, line 1 included, in
// file order; none for a name IsPlainFileName refuses, a missing or hidden
// control file, or a QIF name that could reach outside the queue folder.
std::vector<std::string> EditQifFileLines(const std::string& queueFolder,
                                          const std::string& dataName,
                                          platform::FileServices& fs);

}  // namespace sorvane::queue
