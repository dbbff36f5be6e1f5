/*
 * Runs sorvane-list --check. Each target folder is scanned into its own CheckSink, either one
 * after another or, for servers, all at once through ScanServersInto, and each result lands in a
 * FolderCheck (listed, unread files, jobs). When the limits judge errors, the \Errors folder of
 * each listed folder is counted as well. RunCheck writes one plugin line and returns the worst
 * status, or UNKNOWN once a signal has set an exit status.
 */
#include "tools/list_check.h"

#include <memory>

#include "batch/job_listing.h"
#include "platform/file_services.h"
#include "tools/list_usage.h"

namespace sorvane::tools::list {

namespace {

// The worst status of the folders checked.
CheckStatus WorstStatus(const std::vector<FolderCheck>& checks, const CheckLimits& limits) {
  // Starts at kOk and keeps the worse of it and each folder's status, so an empty list of checks
  // is judged OK.
  CheckStatus status = CheckStatus::kOk;
  for (const FolderCheck& check : checks) status = Worse(status, StatusOf(check, limits));
  return status;
}

// One folder after another, as given.
void CheckInTurn(const ScanRun& run, const CheckTargets& targets,
                 std::vector<FolderCheck>& checks) {
  for (const ServerFolder& target : targets.folders) {
    CheckSink counts(run.now);
    FolderCheck& check = checks.emplace_back();
    check.folder = target.folder;
    check.listed = Scan(run, target.folder, counts, check.unread).listed;
    if (!check.listed) check.problem = UnlistedProblem(target.folder);
    check.jobs = counts.Jobs();
    // A signal ends the loop after the folder just scanned, so checks then holds only the folders
    // reached so far.
    if (run.signals.ExitStatus() != 0) return;
  }
}

// Every server's folder at the same time.
void CheckServers(const ScanRun& run, const CheckTargets& targets,
                  std::vector<FolderCheck>& checks) {
  // The sinks are held by unique_ptr, so the raw pointers in sinks stay valid as counts grows;
  // both vectors line up with targets.folders by index.
  std::vector<std::unique_ptr<CheckSink>> counts;
  std::vector<scan::ScanSink*> sinks;
  for (std::size_t i = 0; i < targets.folders.size(); ++i) {
    counts.push_back(std::make_unique<CheckSink>(run.now));
    sinks.push_back(counts.back().get());
  }
  const ServerScanPlan plan{run.filter, run.now, {}, std::nullopt, run.signals, kProgram};
  const std::vector<ServerScan> scans =
      ScanServersInto(targets.folders, plan, sinks, platform::RealFileServices());
  for (std::size_t i = 0; i < scans.size(); ++i) {
    FolderCheck& check = checks.emplace_back();
    check.folder = targets.folders[i].folder;
    check.name = targets.folders[i].host;
    check.listed = scans[i].listed;
    if (!check.listed) check.problem = UnlistedProblem(check.folder);
    check.unread = scans[i].unread;
    check.jobs = counts[i]->Jobs();
  }
}

// The jobs of each checked folder's \Errors, every one of them, counted
// at the same time.
void CountErrors(const ScanRun& run, std::vector<FolderCheck>& checks) {
  std::vector<ServerFolder> errors;
  std::vector<std::unique_ptr<batch::CountSink>> counts;
  std::vector<scan::ScanSink*> sinks;
  for (FolderCheck& check : checks) {
    const std::string folder = ErrorsFolderOf(check.folder);
    if (folder.empty())
      check.errorsProblem = "no \\Errors beside " + check.folder + " (not ROOT\\Queue...)";
    if (folder.empty() || !check.listed) continue;
    errors.push_back({check.name, folder});
    counts.push_back(std::make_unique<batch::CountSink>());
    sinks.push_back(counts.back().get());
  }
  // A default JobFilter, so the \Errors count takes every job, not only the ones the run's filter
  // selects.
  const batch::JobFilter every;
  const ServerScanPlan plan{every, run.now, {}, std::nullopt, run.signals, kProgram};
  const std::vector<ServerScan> scans =
      ScanServersInto(errors, plan, sinks, platform::RealFileServices());
  std::size_t i = 0;
  for (FolderCheck& check : checks) {
    // Skips the same checks as the first loop, so i walks errors, counts and scans in step.
    if (!check.errorsProblem.empty() || !check.listed) continue;
    if (scans[i].listed) check.errors = counts[i]->Count();
    else check.errorsProblem = UnlistedProblem(errors[i].folder);
    ++i;
  }
}

}  // namespace

int RunCheck(const ScanRun& run, const CheckTargets& targets, const CheckLimits& limits) {
  std::vector<FolderCheck> checks;
  if (targets.servers) CheckServers(run, targets, checks);
  else CheckInTurn(run, targets, checks);
  // The \Errors count is skipped once a signal has stopped the scans.
  if (limits.JudgesErrors() && run.signals.ExitStatus() == 0) CountErrors(run, checks);
  const std::string line =
      run.signals.ExitStatus() != 0
          ? UnknownLine("stopped by a signal before the check was made")
          : CheckLine(checks, limits, targets.servers);
  run.out.Put(line);
  run.out.Finish();
  if (run.signals.ExitStatus() != 0) return static_cast<int>(CheckStatus::kUnknown);
  return static_cast<int>(WorstStatus(checks, limits));
}

}  // namespace sorvane::tools::list
