// The operations on one queue job, addressed by its file names: delete its
// files, move its data file to another queue, and the outside editor's
// command lines for its files. The window's commands and the command-line
// tool act on jobs through these alone. A name that could reach outside the
// queue folder never reaches a file call. One thread at a time (a move draws
// collision names from one process-wide generator).
#pragma once

#include <string>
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
  // The job was there when reached: its data file was found, deleted or not.
  bool JobWasThere() const;
  // No step failed, was refused or was left untried.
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

// Deletes one job so that a delete cut short at any point leaves a job that
// is still listed (its data file) and that a second delete finishes:
//  1. the QIF name is learned first. Where the data name ends in ".qdf" (any
//     case) its control file is the data path with ".qcf" for its last four
//     characters, and the name is the one its first "DI: " line from line 2
//     on gives, as the listing reads it. `qifName` (the caller's reading, may
//     be empty) stands in where there is no control file, or it names none.
//     A control file that is there but cannot be read up to that line stops
//     the delete before anything goes: control kFailed, QIF and data kKept.
//  2. queueFolder\<QIF name> is deleted, then the control file, then
//     queueFolder\dataName, last. A step that fails leaves every later one
//     kKept (or kGone for a file that is not there): the job stays whole
//     enough to retry. A name IsPlainFileName refuses skips its own step
//     only; a refused data name still lets the QIF file named go.
// kDryRun deletes nothing and tells what a delete would do, step by step.
DeleteResult DeleteJob(const std::string& queueFolder, const std::string& dataName,
                       const std::string& qifName, platform::FileServices& fs,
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

 private:
  SafeRenamer renamer_;
};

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
