// The recycle folder: with [Delete] RecycleFolder set, a delete moves a
// job's files into RECYCLE\YYYY-MM-DD\RUN (the run's UTC date and id)
// instead of removing them, so that an undo can bring the job back.
// RECYCLE must be on the volume of the queue: a file is only ever renamed,
// never copied.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_services.h"
#include "queue/job_ops.h"
#include "queue/safe_rename.h"

namespace sorvane::queue {

// The recycle folder the settings name ([Delete] RecycleFolder); empty
// when unset (a delete is final).
std::string RecycleFolderSetting();

// recycleRoot\YYYY-MM-DD\runId, the date taken from the run id's time
// ("20261213T155201Z-…" gives 2026-12-13). Empty for a run id without it.
std::string RecycleRunFolder(const std::string& recycleRoot, const std::string& runId);

// What became of one file of a recycled job.
enum class RecycleOutcome {
  kNoFile,        // no file to recycle (as DeleteJob's kNoFile)
  kNotAFileName,  // a name that could reach outside the queue folder: left alone
  kMoved,         // moved into the run folder (a dry run: would be)
  kGone,          // nothing was there
  kFailed,        // something is there and stayed (in use, another volume,
                  // its name taken in the run folder), or a control file
                  // that could not be read for its QIF name
  kKept,          // not tried, as a step before it failed
};

struct RecycleStep {
  RecycleOutcome outcome = RecycleOutcome::kNoFile;
  std::string from;    // its path in the queue folder ("" for kNoFile, kNotAFileName)
  std::string to;      // its path in the run folder (kMoved only)
  std::string reason;  // kFailed: why, in the system's words
};

struct RecycleResult {
  RecycleStep data, control, qif;
  // Why the QIF name the job gave was not used, "QIF name "NAME" refused:
  // WHY" (QifNameRefusal); "" when it was. The job is recycled all the same.
  std::string qifRefused;
  bool JobWasThere() const;  // the data file was found, moved or not
  bool Succeeded() const;    // no step failed or was left untried
};

// Recycles one job as DeleteJob deletes it: the QIF name learned from
// the control file first (same rule, same refusal of an unreadable control
// file, a QIF name QifNameRefusal refuses left alone), then the data file
// moved into `runFolder` first, which claims the job: a data file no
// longer there (held, released, taken by the server) is kGone and nothing
// else moves. Then the QIF file and the control file, each with
// RenameNoReplace under its own name: a name taken there fails that step,
// never replaces. The control file of a data name ending in ".QDF" as
// written is named "….QCF" (the server's capitals), so that an undo gives
// it back under the server's name even where the disk tells letter case
// apart. A step that fails after the claim moves the files already moved
// back (the data file last), so the job stays whole and listed; one that
// cannot go back stays in the run folder, kFailed "left at PATH".
// `runFolder` is made (with its parents) before the first move when
// missing; a run folder that cannot be made fails the data file's step.
// A data name IsPlainFileName refuses touches nothing.
// kDryRun moves and makes nothing.
RecycleResult RecycleJob(const std::string& queueFolder, const std::string& dataName,
                         const std::string& qifName, const std::string& runFolder,
                         platform::FileServices& fs, RunMode mode = RunMode::kChange);

// The control file's path for a recycle of the data file at `dataPath`:
// a data name ending in ".QDF" as written gets ".QCF" (the server writes
// its names in capitals), so that the name kept in the run folder, and the
// one an undo gives back, is the server's even where the disk tells letter
// case apart.
std::string ControlPathForRecycle(const std::string& dataPath);

// "done", "gone" or "failed: REASON".
std::string OutcomeOfRecycle(const RecycleResult& result);

// True for a date folder's name as RecycleRunFolder makes it: "YYYY-MM-DD",
// a real date.
bool IsRecycleDateFolderName(std::string_view name);

// The time (seconds since 1970-01-01 UTC) of the run folder `name` inside
// the date folder `dateName`: a run id as NewRunId makes it whose date is
// that folder's; nullopt for any other name.
std::optional<std::int64_t> RecycleRunFolderTime(std::string_view dateName, std::string_view name);

}  // namespace sorvane::queue
