#include "tools/list_check.h"

namespace sorvane::tools::list {

namespace {

// The worst status of the folders checked.
CheckStatus WorstStatus(const std::vector<FolderCheck>& checks, const CheckLimits& limits) {
  CheckStatus status = CheckStatus::kOk;
  for (const FolderCheck& check : checks) status = Worse(status, StatusOf(check, limits));
  return status;
}

}  // namespace

int RunCheck(const ScanRun& run, const std::vector<std::string>& folders,
             const CheckLimits& limits) {
  std::vector<FolderCheck> checks;
  std::string line;
  for (const std::string& folder : folders) {
    CheckSink counts(run.now);
    FolderCheck& check = checks.emplace_back();
    check.folder = folder;
    check.listed = Scan(run, folder, counts, check.unread).listed;
    if (!check.listed) check.problem = UnlistedProblem(folder);
    check.jobs = counts.Jobs();
    if (run.signals.ExitStatus() != 0) {
      line = UnknownLine("stopped by a signal before the check was made");
      break;
    }
  }
  if (line.empty()) line = CheckLine(checks, limits);
  run.out.Put(line);
  run.out.Finish();
  if (run.signals.ExitStatus() != 0) return static_cast<int>(CheckStatus::kUnknown);
  return static_cast<int>(WorstStatus(checks, limits));
}

}  // namespace sorvane::tools::list
