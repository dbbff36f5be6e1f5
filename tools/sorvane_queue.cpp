// sorvane-queue ACTION [SELECTION] [QUEUE_FOLDER]: holds, releases, fails
// or deletes (or recycles) the selected jobs of one queue folder, each as
// the window's command of that name does to a selected row, keeping a
// journal of what it did; undoes a journalled run (queue_undo.h) and
// empties the recycle folder (queue_purge.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_services.h"
#include "queue/job_recycle.h"
#include "queue/messages_q.h"
#include "actions/job_actions.h"
#include "batch/job_listing.h"
#include "batch/job_order.h"
#include "batch/remailer_roots.h"
#include "batch/leftovers.h"
#include "batch/name_list.h"
#include "scan/queue_scan.h"
#include "tools/tool_settings.h"
#include "tools/queue_journal.h"
#include "tools/queue_options.h"
#include "tools/server_scan.h"
#include "tools/queue_purge.h"
#include "tools/queue_walk.h"
#include "tools/queue_undo.h"
#include "tools/stop_signals.h"
#include "tools/tool_args.h"
#include "tools/tool_output.h"
#include "tools/tool_system.h"

namespace {

using sorvane::actions::JobAction;
using sorvane::tools::queue_tool::kDeleteLeftovers;
using sorvane::tools::queue_tool::kPurgeRecycle;
using sorvane::tools::queue_tool::kUndo;
using sorvane::tools::queue_tool::kUsageHead;
using sorvane::tools::queue_tool::kUsageLine;
using sorvane::tools::queue_tool::kUsageTail;
using sorvane::tools::queue_tool::Options;
using sorvane::tools::queue_tool::ParseOptions;

// One run: the folders, the journal, the output and the tally.
class Run {
 public:
  Run(const Options& o, const sorvane::queue::JobFolders& folders,
      sorvane::tools::QueueRunJournal& journal, const std::string& recycleRunFolder,
      sorvane::tools::Output& out)
      : o_(o),
        folders_(folders),
        journal_(journal),
        out_(out),
        action_(*o.action, folders, fs_, o.mode, {&journal.Jobs(), recycleRunFolder}) {
    tally_.goneFails = o.names.has_value();
  }

  void Act(const std::string& name, const std::string& qifName,
           sorvane::actions::KnownFacts known = {}) {
    if (stopped_) return;  // the scan may hand over a job before it stops
    const sorvane::actions::ActionOutcome outcome = action_.Act(name, qifName, known);
    if (outcome.status == sorvane::actions::ActionStatus::kNotTouched) {
      stopped_ = journal_.Report(outcome.journalFault);
      return;
    }
    tally_.Count(outcome.status);
    out_.Put(sorvane::actions::NameOf(*o_.action));
    out_.Put('\t');
    PutOnOneLine(name);
    out_.Put('\t');
    PutOnOneLine(outcome.text);
    out_.EndLine();
    // The line reaches the reader before the next job is touched: a run cut
    // short, even by SIGKILL, leaves a line for every job it changed.
    out_.Flush();
    if (journal_.Report(outcome.journalFault)) stopped_ = true;
  }
  void Refuse(const std::string& name, const std::string& why) {
    ++tally_.refused;
    std::fprintf(stderr, "sorvane-queue: refused \"%s\": %s\n",
                 sorvane::tools::ShownFileName(sorvane::batch::EscapedName(name)).c_str(),
                 why.c_str());
  }
  const sorvane::actions::ActionTally& Tally() const { return tally_; }
  // Why no job may be touched (see ActionRun::Refusal); "" when they may.
  const std::string& Refusal() const { return action_.Refusal(); }
  // The journal could not be written: no further job is touched.
  bool Stopped() const { return stopped_; }

 private:
  // A line break or other control character (in a name made on Linux)
  // goes out escaped, so that each job stays one line.
  void PutOnOneLine(const std::string& text) {
    out_.Put(sorvane::batch::EscapedName(text));
  }

  const Options& o_;
  const sorvane::queue::JobFolders& folders_;
  sorvane::tools::QueueRunJournal& journal_;
  sorvane::tools::Output& out_;
  sorvane::platform::FileServices& fs_ = sorvane::platform::RealFileServices();
  // One for the run: the folders checked and the target listed once.
  sorvane::actions::ActionRun action_;
  sorvane::actions::ActionTally tally_;
  bool stopped_ = false;
};

// Stands between the scan and the tool's sink: the scan also stops once
// the run has stopped for its journal.
class StoppingSink : public sorvane::scan::ScanSink {
 public:
  StoppingSink(sorvane::scan::ScanSink& next, const Run& run) : next_(next), run_(run) {}
  void Job(const sorvane::queue::QueueJobInfo& job, std::string_view fileName) override {
    next_.Job(job, fileName);
  }
  void EmptyDataFile(std::string_view fileName) override { next_.EmptyDataFile(fileName); }
  void WhileWaiting() override { next_.WhileWaiting(); }
  bool StopRequested() override { return run_.Stopped() || next_.StopRequested(); }

 private:
  sorvane::scan::ScanSink& next_;
  const Run& run_;
};

// The data file as the scan read it, for the journal: nothing when it
// could not be read.
sorvane::actions::KnownFacts FactsOf(const sorvane::queue::QueueJobInfo& job) {
  if (!job.ReadError.empty() || !job.LastWriteKnown) return {};
  return {static_cast<std::int64_t>(job.Size), job.LastWrite};
}

// Acts on each selected job as the scan hands it over, in listing order.
class ActingSink : public sorvane::scan::ScanSink {
 public:
  explicit ActingSink(Run& run) : run_(run) {}
  void Job(const sorvane::queue::QueueJobInfo& job, std::string_view fileName) override {
    run_.Act(std::string(fileName), job.QifName, FactsOf(job));
  }

 private:
  Run& run_;
};

// How a run on a names list ended.
enum class NamesRun {
  kRead,          // to the end, or until a signal or a failed write
  kUnread,        // the list could not be opened; said on stderr
  kOtherFolder,   // a folder record named another folder after some names
  kWrongFolder,   // the list's first record names another folder: nothing done
};

// Acts on the names of `in` in their order until the end, a signal, a
// failed write or a folder record naming another folder.
NamesRun ActOnNames(std::streambuf& in, const Options& o, Run& run, sorvane::tools::Output& out,
                    const sorvane::tools::StopSignals& signals) {
  using Kind = sorvane::batch::NameRecord::Kind;
  sorvane::batch::NameListReader reader(
      in, o.folder, o.null ? sorvane::batch::NameSeparator::kNul : sorvane::batch::NameSeparator::kLine);
  bool first = true;
  for (sorvane::batch::NameRecord r = reader.Next(); r.kind != Kind::kEnd;
       r = reader.Next(), first = false) {
    if (r.kind == Kind::kForeignFolder) {
      std::fprintf(stderr, "sorvane-queue: the names %s listed in %s, not in %s\n",
                   first ? "were" : "that follow were",
                   sorvane::batch::EscapedName(r.text).c_str(), o.folder.c_str());
      return first ? NamesRun::kWrongFolder : NamesRun::kOtherFolder;
    }
    if (r.kind == Kind::kSameFolder) continue;
    if (!r.refusal.empty()) run.Refuse(r.text, r.refusal);
    else run.Act(r.text, "");  // a delete learns the QIF name itself
    if (signals.Signal() != 0 || out.Failed() || run.Stopped()) break;
  }
  return NamesRun::kRead;
}

NamesRun RunOnNames(const Options& o, Run& run, sorvane::tools::Output& out,
                    const sorvane::tools::StopSignals& signals) {
  if (*o.names == "-") return ActOnNames(*std::cin.rdbuf(), o, run, out, signals);
  std::filebuf file;
  if (file.open(*o.names, std::ios::in | std::ios::binary) == nullptr) {
    std::fprintf(stderr, "sorvane-queue: cannot read %s: %s\n", o.names->c_str(),
                 std::strerror(errno));
    return NamesRun::kUnread;
  }
  return ActOnNames(file, o, run, out, signals);
}

// Returns false (after saying why on stderr) when the folder was not listed.
bool RunOnScan(const Options& o, Run& run, sorvane::tools::Output& out,
               const sorvane::tools::StopSignals& signals) {
  sorvane::tools::Progress progress("sorvane-queue");
  ActingSink acting(run);
  sorvane::batch::SelectingSink selecting(o.filter, static_cast<std::int64_t>(std::time(nullptr)),
                                         acting);
  sorvane::tools::ToolSink toolSink(selecting, out, progress, signals, "sorvane-queue");
  StoppingSink sink(toolSink, run);
  const sorvane::scan::ScanOutcome outcome =
      sorvane::tools::WalkQueueFolder(o.folder, o.filter, sink, sorvane::platform::RealFileServices());
  progress.Clear();
  if (!outcome.listed) sorvane::tools::ReportUnlistedFolder("sorvane-queue", o.folder);
  return outcome.listed;
}

// The outcomes of delete-leftovers, for its summary line.
struct LeftoverTally {
  std::int64_t deleted = 0, kept = 0, gone = 0, failed = 0, refused = 0;

  void Count(sorvane::batch::LeftoverStatus status) {
    using S = sorvane::batch::LeftoverStatus;
    switch (status) {
      case S::kDeleted: ++deleted; break;
      case S::kKept: ++kept; break;
      case S::kGone: ++gone; break;
      case S::kRefused: ++refused; break;
      case S::kFailed: ++failed; break;
    }
  }
  // As the other actions': "delete-leftovers: 2 done, 1 kept, 0 gone, 0
  // failed" (", 1 refused" when any were), " (dry run)" after the action
  // for one.
  std::string Line(sorvane::queue::RunMode mode) const {
    std::string line = kDeleteLeftovers;
    if (mode == sorvane::queue::RunMode::kDryRun) line += " (dry run)";
    line += ": " + std::to_string(deleted) + " done, " + std::to_string(kept) + " kept, " +
            std::to_string(gone) + " gone, " + std::to_string(failed) + " failed";
    if (refused > 0) line += ", " + std::to_string(refused) + " refused";
    return line;
  }
};

// The journal's outcome of a leftover: as the report's, "deleted" as "done".
std::string JournalOutcomeOf(const sorvane::batch::LeftoverOutcome& outcome) {
  if (outcome.status == sorvane::batch::LeftoverStatus::kDeleted) return "done";
  return outcome.text;
}

// delete-leftovers: lists the leftovers of the three folders, then deletes
// them one by one, each judged again just before its delete, its journal
// lines and its report line written before the next is touched. The exit
// status.
int DeleteLeftovers(const Options& o, const sorvane::queue::JobFolders& folders) {
  const sorvane::tools::StopSignals signals;
  sorvane::tools::QueueRunJournal journal(kDeleteLeftovers, folders.QueueFolder, o.journal,
                                          o.mode);
  if (!journal.Ready()) return 1;
  sorvane::tools::Output out(stdout);
  sorvane::platform::FileServices& fs = sorvane::platform::RealFileServices();
  sorvane::batch::LeftoverList list;
  const bool listed = sorvane::batch::ListLeftovers(
      folders, fs, list, [&signals] { return signals.Signal() == 0; });
  if (!listed && signals.Signal() == 0) {
    sorvane::tools::ReportUnlistedFolder(
        "sorvane-queue", list.unlistedFolder.empty() ? o.folder : list.unlistedFolder);
  }
  if (!list.ControlFilesJudged()) {
    const std::size_t more = list.collisionDataFiles.size() - 1;
    std::fprintf(stderr,
                 "sorvane-queue: %s%s is a data file under a collision name, which may be the "
                 "job of any control file found: control and QIF files are kept\n",
                 sorvane::batch::EscapedName(list.collisionDataFiles.front()).c_str(),
                 more > 0 ? (" (and " + std::to_string(more) + " more)").c_str() : "");
  }
  LeftoverTally tally;
  bool stopped = false;
  for (const sorvane::batch::Leftover& l : list.items) {
    if (signals.Signal() != 0 || out.Failed()) break;
    sorvane::batch::LeftoverOutcome outcome;
    const sorvane::actions::JournalledJob job = sorvane::actions::RunJournalled(
        &journal.Jobs(), l.name,
        [&] {
          return std::vector<sorvane::journal::JournalFile>{
              {"file", l.Path(), "", static_cast<std::int64_t>(l.size),
               l.lastWriteKnown ? l.lastWrite : -1}};
        },
        [&] {
          outcome = sorvane::batch::DeleteLeftover(l, fs, o.mode);
          return sorvane::actions::JournalRecord{
              {{"file", l.Path(), "", -1, -1}}, JournalOutcomeOf(outcome), {}};
        });
    if (!job.touched) {
      journal.Report(job.fault);
      stopped = true;
      break;
    }
    tally.Count(outcome.status);
    out.Put(kDeleteLeftovers);
    out.Put('\t');
    out.Put(sorvane::batch::EscapedName(l.Path()));
    out.Put('\t');
    out.Put(sorvane::batch::EscapedName(outcome.text));
    out.EndLine();
    // As for jobs: a run cut short leaves a line for every file it deleted.
    out.Flush();
    if (journal.Report(job.fault)) {
      stopped = true;
      break;
    }
  }
  const bool written = out.Finish();
  if (!written && !out.PipeClosed())
    std::fprintf(stderr, "sorvane-queue: writing the report: %s\n", std::strerror(out.Error()));
  std::fprintf(stderr, "sorvane-queue: %s\n", tally.Line(o.mode).c_str());
  if (const int status = signals.ExitStatus(); status != 0) return status;
  if (out.PipeClosed()) return sorvane::tools::kPipeClosedStatus;
  return listed && written && !stopped && tally.failed == 0 && tally.refused == 0 ? 0 : 1;
}

// The folders a held run acts in: every root's with --servers, else the
// one given.
std::vector<sorvane::tools::ServerFolder> HeldFolders(const Options& o) {
  if (!o.servers) return {{"", o.folder}};
  return sorvane::tools::ServerFolders(sorvane::batch::SiteRemailerRoots(), o.part);
}

// What a held run did in all its folders.
struct HeldOutcome {
  sorvane::actions::ActionTally tally;
  bool ran = true;  // every folder listed, its journal opened, its run allowed
  bool stopped = false;  // a journal line could not be written
};

// Acts on `jobs` (those of one folder, in their order) in that folder, with
// a journal of its own; adds to `outcome`.
void ActInFolder(const Options& o, const sorvane::queue::JobFolders& folders,
                 const std::vector<const sorvane::batch::HeldJob*>& jobs,
                 sorvane::tools::Output& out, const sorvane::tools::StopSignals& signals,
                 HeldOutcome& outcome) {
  const std::string recycleRoot =
      *o.action == JobAction::kDelete ? sorvane::queue::RecycleFolderSetting() : "";
  sorvane::tools::QueueRunJournal journal(
      sorvane::actions::JournalActionOf(*o.action, !recycleRoot.empty()), folders.QueueFolder,
      o.journal, o.mode);
  if (!journal.Ready()) {
    outcome.ran = false;
    outcome.stopped = true;
    return;
  }
  const std::string recycleRunFolder =
      recycleRoot.empty() ? "" : sorvane::queue::RecycleRunFolder(recycleRoot, journal.RunId());
  Run run(o, folders, journal, recycleRunFolder, out);
  if (!run.Refusal().empty()) {
    std::fprintf(stderr, "sorvane-queue: %s: %s%s; no job there was touched\n",
                 folders.QueueFolder.c_str(),
                 o.mode == sorvane::queue::RunMode::kDryRun ? "the run would stop: " : "",
                 run.Refusal().c_str());
    outcome.ran = false;
    return;
  }
  for (const sorvane::batch::HeldJob* job : jobs) {
    if (signals.Signal() != 0 || out.Failed() || run.Stopped()) break;
    run.Act(job->file, job->info.QifName, FactsOf(job->info));
  }
  const sorvane::actions::ActionTally& t = run.Tally();
  outcome.tally.done += t.done;
  outcome.tally.gone += t.gone;
  outcome.tally.failed += t.failed;
  outcome.tally.refused += t.refused;
  outcome.stopped = outcome.stopped || run.Stopped();
}

// --servers, --sort, --limit: every folder scanned (at the same time), the
// selected jobs kept in order up to the limit over all of them, then each
// folder's acted on in that folder. The exit status.
int RunHeld(const Options& o, const std::vector<sorvane::tools::ServerFolder>& targets) {
  // Before the scans start their readers: they inherit the blocked signals.
  const sorvane::tools::StopSignals signals;
  const sorvane::tools::ServerScanPlan plan{o.filter,
                                            static_cast<std::int64_t>(std::time(nullptr)),
                                            o.order.value_or(sorvane::batch::JobOrder{}),
                                            o.limit,
                                            signals,
                                            "sorvane-queue"};
  std::vector<sorvane::tools::ServerScan> scans =
      sorvane::tools::ScanServers(targets, plan, sorvane::platform::RealFileServices());
  const std::vector<sorvane::batch::HeldJob> jobs = sorvane::tools::AllServersJobs(scans, plan);
  sorvane::tools::Output out(stdout);
  HeldOutcome outcome;
  for (std::size_t i = 0; i < targets.size() && !outcome.stopped; ++i) {
    if (signals.Signal() != 0 || out.Failed()) break;
    if (!scans[i].listed) {
      sorvane::tools::ReportUnlistedFolder("sorvane-queue", targets[i].folder);
      outcome.ran = false;
      continue;
    }
    std::vector<const sorvane::batch::HeldJob*> its;
    for (const sorvane::batch::HeldJob& job : jobs)
      if (job.source == i) its.push_back(&job);
    if (its.empty()) continue;
    ActInFolder(o, *sorvane::actions::BrowsedFolders(targets[i].folder), its, out, signals,
                outcome);
  }
  const bool written = out.Finish();
  if (!written && !out.PipeClosed())
    std::fprintf(stderr, "sorvane-queue: writing the report: %s\n", std::strerror(out.Error()));
  std::fprintf(stderr, "sorvane-queue: %s\n",
               sorvane::actions::SummaryLine(*o.action, outcome.tally, o.mode).c_str());
  if (const int status = signals.ExitStatus(); status != 0) return status;
  if (out.PipeClosed()) return sorvane::tools::kPipeClosedStatus;
  return outcome.ran && written && !outcome.stopped && outcome.tally.AllWell() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  sorvane::tools::PrepareStandardStreams();
  const sorvane::tools::Utf8Arguments utf8(argc, argv);
  const sorvane::tools::ToolTexts texts{"sorvane-queue", SORVANE_VERSION, kUsageLine, kUsageHead,
                                        kUsageTail};
  if (argc >= 2 && std::string_view(argv[1]) == kUndo)
    return sorvane::tools::RunUndo(argc, argv, texts);
  if (argc >= 2 && std::string_view(argv[1]) == kPurgeRecycle)
    return sorvane::tools::RunPurge(argc, argv, texts);
  const Options o = ParseOptions(argc, argv);
  const int answer = sorvane::tools::AnswerWithoutRunning(o, texts);
  if (answer >= 0) return answer;
  sorvane::tools::PrintSettingsWarnings(stderr);
  const std::vector<sorvane::tools::ServerFolder> targets = HeldFolders(o);
  if (targets.empty()) {
    std::fprintf(stderr,
                 "sorvane-queue: --servers: no [Remailers] pair (root folder = host) in the "
                 "settings\n%s",
                 kUsageLine);
    return 2;
  }
  const std::optional<sorvane::queue::JobFolders> folders =
      sorvane::actions::BrowsedFolders(targets.front().folder);
  if (!folders) {
    std::fprintf(stderr,
                 "sorvane-queue: \"%s\" is not a queue folder: give ROOT\\Queue, "
                 "ROOT\\Queue\\Wait or ROOT\\Queue\\Errors\n%s",
                 sorvane::tools::ShownFileName(targets.front().folder).c_str(), kUsageLine);
    return 2;
  }
  if (o.leftovers) return DeleteLeftovers(o, *folders);
  if (sorvane::actions::MovesIntoItsOwnFolder(*o.action, *folders)) {
    std::fprintf(stderr, "sorvane-queue: %s moves jobs into %s, the folder it reads from\n%s",
                 std::string(sorvane::actions::NameOf(*o.action)).c_str(),
                 sorvane::tools::ShownFileName(targets.front().folder).c_str(), kUsageLine);
    return 2;
  }
  for (const sorvane::tools::ServerFolder& target : targets) {
    if (sorvane::actions::BrowsedFolders(target.folder)) continue;
    std::fprintf(stderr, "sorvane-queue: \"%s\" is not a queue folder (its root is empty)\n%s",
                 sorvane::tools::ShownFileName(target.folder).c_str(), kUsageLine);
    return 2;
  }
  if (o.Held()) return RunHeld(o, targets);

  // Before the scan starts its readers: they inherit the blocked signals.
  const sorvane::tools::StopSignals signals;
  const std::string recycleRoot =
      *o.action == JobAction::kDelete ? sorvane::queue::RecycleFolderSetting() : "";
  sorvane::tools::QueueRunJournal journal(
      sorvane::actions::JournalActionOf(*o.action, !recycleRoot.empty()), folders->QueueFolder,
      o.journal, o.mode);
  if (!journal.Ready()) return 1;
  const std::string recycleRunFolder =
      recycleRoot.empty() ? "" : sorvane::queue::RecycleRunFolder(recycleRoot, journal.RunId());
  sorvane::tools::Output out(stdout);
  Run run(o, *folders, journal, recycleRunFolder, out);
  if (!run.Refusal().empty()) {
    std::fprintf(stderr, "sorvane-queue: %s%s; no job was touched\n",
                 o.mode == sorvane::queue::RunMode::kDryRun ? "the run would stop: " : "",
                 run.Refusal().c_str());
    return 1;
  }
  bool ran = true;
  if (o.names) {
    const NamesRun names = RunOnNames(o, run, out, signals);
    if (names == NamesRun::kWrongFolder) {
      std::fputs(kUsageLine, stderr);
      return 2;
    }
    ran = names == NamesRun::kRead;
  } else {
    ran = RunOnScan(o, run, out, signals);
  }
  const bool written = out.Finish();
  if (!written && !out.PipeClosed())
    std::fprintf(stderr, "sorvane-queue: writing the report: %s\n", std::strerror(out.Error()));
  std::fprintf(stderr, "sorvane-queue: %s\n",
               sorvane::actions::SummaryLine(*o.action, run.Tally(), o.mode).c_str());
  if (const int status = signals.ExitStatus(); status != 0) return status;
  if (out.PipeClosed()) return sorvane::tools::kPipeClosedStatus;
  return ran && written && !run.Stopped() && run.Tally().AllWell() ? 0 : 1;
}
