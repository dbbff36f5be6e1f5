// Leftovers of the queue: files that no listing of jobs shows and no job
// command reaches, found and removed.
//
// A hold, error or release moves only a job's data file, so deleting a held
// job from ROOT\Queue\Wait leaves its control and QIF files in ROOT\Queue;
// and a data file of length 0 is counted by a scan but never listed. These
// calls find such files in the three folders (ROOT\Queue, its Wait and its
// Errors) and delete them one by one, judging each again just before its
// delete, since the mail server may have changed the folders meanwhile.
// One thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_services.h"
#include "platform/listing.h"
#include "queue/job_ops.h"
#include "queue/safe_rename.h"

namespace sorvane::batch {

enum class LeftoverKind {
  kControlFile,    // a .qcf whose data file (same base name, .qdf, any letter
                   // case) is in none of the three folders
  kQifFile,        // the QIF file such a control file names (the first "DI: "
                   // line from line 2 on), named by no control file of a
                   // live job in its folder
  kEmptyDataFile,  // a .qdf of length 0
};

// "control file", "QIF file", "empty data file".
std::string_view NameOf(LeftoverKind kind);

// An empty data file younger than this (by its last write) may be one the
// server is writing now: it is never deleted.
inline constexpr std::int64_t kEmptyDataMinAgeSeconds = 10 * 60;

struct Leftover {
  LeftoverKind kind = LeftoverKind::kControlFile;
  std::string folder;  // Windows form: one of the three folders
  std::string name;    // as listed (a QIF file: as its control file names it)
  std::uint64_t size = 0;
  std::int64_t lastWrite = 0;   // seconds since 1970-01-01 UTC, when known
  bool lastWriteKnown = false;
  std::string controlName;      // kQifFile: the leftover control file, in
                                // `folder`, that names it
  // False for a control or QIF file listed while a data file under a
  // collision name ("~col*.qdf") was in one of the folders: that data file
  // may be this control file's, so it is kept (see DeleteLeftover).
  bool judged = true;
  queue::JobFolders queue;      // the folders of the listing, for the checks
                                // made again at delete time

  // folder + "\" + name.
  std::string Path() const;
};

struct LeftoverList {
  // By folder (Queue, Wait, Errors), then by name in listing order.
  std::vector<Leftover> items;
  // Every "~col*.qdf" found (Windows-form paths). When there is any, a held
  // job's data file may have lost its base name, and no control file can be
  // told a leftover for sure: the caller warns.
  std::vector<std::string> collisionDataFiles;
  // The folder that exists but could not be listed, when ListLeftovers
  // failed for that reason; empty otherwise.
  std::string unlistedFolder;

  bool ControlFilesJudged() const { return collisionDataFiles.empty(); }
};

// Lists the leftovers of the folders of `root` (the JobFolders of ROOT\Queue:
// RootFolder and QueueSubfolder are used) into `out`, replacing what it held.
// Lists the .qcf and .qdf files of the three folders once each, reads the
// leftover control files, and the live control files of a folder only when
// that folder has a QIF file to judge. A missing Wait or Errors folder is
// skipped. Names starting with "." are never leftovers. Time and memory grow
// linearly with the number of files.
// False, with `out` emptied but for `unlistedFolder`, when ROOT\Queue is
// missing, when a folder that exists cannot be listed (its data files could
// make any control file live), or when `keepGoing` answered false (asked
// about every kListingPulse; null: never asked).
bool ListLeftovers(const queue::JobFolders& root, platform::FileServices& fs, LeftoverList& out,
                   const platform::KeepListing& keepGoing = nullptr);

enum class LeftoverStatus {
  kDeleted,  // deleted; a dry run: would be
  kKept,     // it is no leftover (any more), or its age or kind is in doubt
  kGone,     // nothing was there
  kRefused,  // a name that could reach outside its folder: nothing tried
  kFailed,   // it is still there after the delete
};

struct LeftoverOutcome {
  LeftoverStatus status = LeftoverStatus::kFailed;
  std::string text;  // "deleted", "would delete", "kept: <why>", "gone",
                     // "refused: <why>", "failed: <why>" (the system's
                     // words for the failed delete, when it gave any)
};

// Deletes the one file of `leftover` after judging it again against the
// folders as they are now:
// - a control file only while its data file is in none of the three folders;
// - a QIF file only while its control file is gone or still a leftover;
// - an empty data file only while it is still a file of length 0 whose last
//   write is known and at least kEmptyDataMinAgeSeconds before `nowSeconds`;
// - a control or QIF file that was not `judged` never;
// - never a folder, never a name queue::IsPlainFileName refuses, a name
//   starting with ".", or a QIF name that is a data or control file's.
// kDryRun makes the same checks and deletes nothing.
LeftoverOutcome DeleteLeftover(const Leftover& leftover, platform::FileServices& fs,
                               queue::RunMode mode, std::int64_t nowSeconds);
// The same at the system clock's present time.
LeftoverOutcome DeleteLeftover(const Leftover& leftover, platform::FileServices& fs,
                               queue::RunMode mode);

}  // namespace sorvane::batch
