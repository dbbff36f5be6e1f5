// sorvane-list [OPTIONS] [QUEUE_FOLDER]: scans one queue folder exactly as
// the window does and prints the grid, or the selected jobs as records,
// their names, their number or the queue's shape; or, with --check, judges
// one or more queue folders as a monitoring plugin; or, with --journal,
// prints the journal of actions; or, with --leftovers, the files no job
// listing shows.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "batch/remailer_roots.h"
#include "batch/log_settings.h"
#include "platform/file_services.h"
#include "journal/journal.h"
#include "tools/check.h"
#include "tools/journal_list.h"
#include "tools/list_check.h"
#include "tools/list_jobs.h"
#include "tools/list_leftovers.h"
#include "tools/list_options.h"
#include "tools/list_run.h"
#include "tools/list_show.h"
#include "tools/list_usage.h"
#include "tools/stop_signals.h"
#include "tools/server_scan.h"
#include "tools/tool_output.h"
#include "tools/tool_settings.h"
#include "tools/tool_system.h"

namespace {

namespace tools = sorvane::tools;
namespace list = sorvane::tools::list;

// A usage error under --check: a plugin's answer on stdout, and the usual
// one on stderr for people.
int AnswerCheckUsageError(const list::Options& o) {
  std::fputs(tools::UnknownLine(o.error).c_str(), stdout);
  std::fflush(stdout);
  tools::AnswerWithoutRunning(o, list::Texts());
  return static_cast<int>(tools::CheckStatus::kUnknown);
}

// --servers with no [Remailers] pair: nothing to list, said as a usage
// error is (a plugin's UNKNOWN under --check).
int AnswerNoServers(const list::Options& o) {
  const std::string why =
      "--servers: no [Remailers] pair (root folder = host) in the settings";
  if (o.mode == list::Mode::kCheck) {
    std::fputs(tools::UnknownLine(why).c_str(), stdout);
    std::fflush(stdout);
  }
  std::fprintf(stderr, "%s: %s\n", list::kProgram, why.c_str());
  return o.mode == list::Mode::kCheck ? static_cast<int>(tools::CheckStatus::kUnknown) : 2;
}

int Check(const list::Options& o, const list::ScanRun& run,
          const std::vector<sorvane::batch::RemailerRoot>& roots) {
  list::CheckTargets targets;
  targets.servers = o.servers;
  if (o.servers) {
    targets.folders = tools::ServerFolders(roots, o.part);
  } else {
    targets.folders.push_back({"", o.folder});
    for (const std::string& folder : o.moreFolders) targets.folders.push_back({"", folder});
  }
  return list::RunCheck(run, targets, o.limits);
}

// --show: the stories of the named jobs, with the log lines of the
// server whose queue folder it is.
int ShowJobs(const list::Options& o, tools::Output& out, const tools::StopSignals& signals) {
  namespace batch = sorvane::batch;
  list::ShowRequest request{o.show, o.folder, {}, o.format.has_value()};
  request.logFolders =
      batch::LogFoldersOf(batch::SiteLogSettings(), batch::RootOfQueueFolder(o.folder));
  const bool allThere =
      list::ShowJobs(request, out, stderr, sorvane::platform::RealFileServices(), signals);
  return list::EndListing(out, signals, {true, "", allThere});
}

int ListJournal(const list::Options& o, tools::Output& out) {
  return tools::ListJournal(
      sorvane::journal::JournalFolder(), o.journal,
      o.format ? tools::JournalFormat::kJson : tools::JournalFormat::kTable, out, stderr,
      sorvane::platform::RealFileServices());
}

}  // namespace

int main(int argc, char** argv) {
  tools::PrepareStandardStreams();
  const tools::Utf8Arguments utf8(argc, argv);
  const list::Options o = list::ParseOptions(argc, argv);
  if (o.checkWanted && !o.error.empty()) return AnswerCheckUsageError(o);
  if (const int answer = tools::AnswerWithoutRunning(o, list::Texts()); answer >= 0)
    return answer;
  tools::PrintSettingsWarnings(stderr);
  std::vector<sorvane::batch::RemailerRoot> roots;
  if (o.servers) roots = sorvane::batch::SiteRemailerRoots();
  if (o.servers && roots.empty()) return AnswerNoServers(o);

  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  // Before the scan starts its readers: they inherit the blocked signals.
  const tools::StopSignals signals;
  tools::Output out(stdout);
  if (o.ascii) out.SetAsciiOnly();
  tools::Progress progress(list::kProgram);
  const list::ScanRun run{o.filter, now, out, progress, signals};
  switch (o.mode) {
    case list::Mode::kLeftovers: return list::PrintLeftovers(o.folder, o.format, out, signals);
    case list::Mode::kCheck: return Check(o, run, roots);
    case list::Mode::kJournal: return ListJournal(o, out);
    case list::Mode::kShow: return ShowJobs(o, out, signals);
    default: return o.servers ? list::ListServerJobs(o, run, roots) : list::ListJobs(o, run);
  }
}
