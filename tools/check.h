// sorvane-list --check: the queue judged as a monitoring system's plugin
// answers (the Nagios plugin convention). One line,
//   SORVANE <STATUS> - <what was found> | <performance data>
// and the status as exit code: 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN.
//
// Per folder a limit is passed when the value is ABOVE it: 100 jobs under
// --warn-count 100 are OK, 101 are a warning (as a plugin threshold "100"
// means the range 0..100). A limit not given is not checked. Only jobs whose
// time is known have an age; the others count among the jobs. A data file
// that could not be read makes the folder at least WARNING; a folder that
// could not be listed is UNKNOWN. Over several folders the worst wins, in
// the order OK < UNKNOWN < WARNING < CRITICAL: a queue known to be in
// trouble says more than one that could not be seen.
//
// --errors-warn and --errors-crit judge the number of jobs in the \Errors
// folder of each checked folder's root (jobs the server gave up on), as
// the count is judged; an \Errors folder that cannot be listed makes the
// folder UNKNOWN. Only when one of them is given is \Errors counted and
// "errors" added to the performance data.
//
// With --servers each folder is named by its server's host, and a status
// other than OK names the worst server first: "SORVANE CRITICAL - worst
// mx2.example.org; mx1.example.org: ...; mx2.example.org: ...".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "batch/queue_summary.h"
#include "scan/queue_scan.h"

namespace sorvane::tools {

enum class CheckStatus { kOk = 0, kWarning = 1, kCritical = 2, kUnknown = 3 };

// The limits of --warn-count, --crit-count (jobs) and --warn-age,
// --crit-age (seconds); nullopt: not checked.
struct CheckLimits {
  std::optional<std::int64_t> warnCount, critCount, warnAge, critAge;
  std::optional<std::int64_t> errorsWarn, errorsCrit;  // jobs in \Errors

  // \Errors is counted: a limit of it is given.
  bool JudgesErrors() const { return errorsWarn.has_value() || errorsCrit.has_value(); }
};

// What was found in one queue folder.
struct FolderCheck {
  std::string folder;               // as given (Windows form)
  bool listed = true;               // false: `problem` says why not
  std::string problem;
  batch::SummaryRow jobs;           // total, unknown and oldest used
  std::int64_t unread = 0;          // data files that could not be read
  std::string name;                 // what names it when several are checked
                                    // (a server's host); "": the folder
  std::int64_t errors = 0;          // jobs in the root's \Errors, when judged
  std::string errorsProblem;        // why \Errors could not be listed; "" when it was
};

// Counts the jobs of a scan into a SummaryRow, their ages to `now`.
class CheckSink : public scan::ScanSink {
 public:
  explicit CheckSink(std::int64_t now) : now_(now) {}
  void Job(const queue::QueueJobInfo& job, std::string_view fileName) override;
  const batch::SummaryRow& Jobs() const { return jobs_; }

 private:
  std::int64_t now_;
  batch::SummaryRow jobs_;
};

// The status of one folder under `limits`.
CheckStatus StatusOf(const FolderCheck& folder, const CheckLimits& limits);

// The worse of two statuses, in the order above.
CheckStatus Worse(CheckStatus a, CheckStatus b);

// The whole answer for `folders` (at least one), ending in LF. With one
// folder the text is about it alone and the labels are "jobs" and
// "oldest"; with several, each folder's text is led by its name and its
// labels are "'<folder> jobs'" and "'<folder> oldest'". A folder not
// listed has no performance data; "oldest" is U when jobs are there but
// none has a known age, 0s when there are none.
// With `nameWorst`, a status other than OK is followed by "worst NAME; "
// (the first folder of that status).
std::string CheckLine(std::span<const FolderCheck> folders, const CheckLimits& limits,
                      bool nameWorst = false);

// The root's \Errors folder of a queue folder (Windows form) as sorvane-queue
// takes it (ROOT\Queue, ROOT\Queue\Wait or ROOT\Queue\Errors); "" for
// any other folder.
std::string ErrorsFolderOf(const std::string& folder);

// FolderCheck::problem for a folder the scan could not list: its native
// path and the system's reason.
std::string UnlistedProblem(const std::string& folder);

// "SORVANE UNKNOWN - <reason>" and LF: a check that could not be made.
std::string UnknownLine(std::string_view reason);

// `seconds` as the two largest units, e.g. "4m 10s", "2h 5m", "3d 4h",
// "17s"; a negative duration as "0s".
std::string CheckAge(std::int64_t seconds);

}  // namespace sorvane::tools
