#include "tools/queue_undo.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "actions/job_journal.h"
#include "batch/name_list.h"
#include "platform/file_services.h"
#include "platform/paths.h"
#include "platform/user_state.h"
#include "queue/job_undo.h"
#include "queue/journal.h"
#include "tools/queue_journal.h"
#include "tools/stop_signals.h"
#include "tools/tool_output.h"

namespace sorvane::tools {
namespace {

constexpr char kProgram[] = "sorvane-queue";

struct UndoArgs : ToolArgs {
  std::string run;
  bool last = false;
  queue::RunMode mode = queue::RunMode::kChange;
  actions::JournalNeed need = actions::JournalNeed::kRequired;
};

bool IsFlag(std::string_view name) {
  return name == "--dry-run" || name == "--last" || name == "--journal-optional" ||
         name == "--help" || name == "--version";
}

// Takes one argument; false, with the error set, stops the parse.
bool TakeUndoArgument(UndoArgs& a, const std::string& arg) {
  if (!a.optionsEnded) {
    const OptionArg option = SplitOption(arg);
    if (option.value && IsFlag(option.name)) {
      a.error = std::string(option.name) + " takes no value: \"" + arg + "\"";
      return false;
    }
    if (arg == "--") return a.optionsEnded = true;
    if (arg == "--help") return a.help = true;
    if (arg == "--version") return a.version = true;
    if (arg == "--last") return a.last = true;
    if (arg == "--journal-optional") {
      a.need = actions::JournalNeed::kOptional;
      return true;
    }
    if (arg == "--dry-run") {
      a.mode = queue::RunMode::kDryRun;
      return true;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      a.error = "unknown option \"" + arg + "\" for undo";
      return false;
    }
  }
  if (!a.run.empty()) {
    a.error = "one run only: \"" + arg + "\" after \"" + a.run + "\"";
    return false;
  }
  if (arg.empty()) {
    a.error = "an empty run id";
    return false;
  }
  a.run = arg;
  return true;
}

UndoArgs ParseUndoArgs(int argc, char** argv) {
  UndoArgs a;
  for (int i = 2; i < argc; ++i)
    if (!TakeUndoArgument(a, argv[i])) return a;
  if (a.help || a.version) return a;
  if (a.last && !a.run.empty()) a.error = "undo takes a run id or --last, not both";
  else if (!a.last && a.run.empty())
    a.error = "undo needs the run id a run printed (\"run RUNID\") or --last";
  return a;
}

struct UndoTally {
  std::int64_t movedBack = 0, gone = 0, changed = 0, failed = 0;

  void Count(queue::UndoStatus status) {
    switch (status) {
      case queue::UndoStatus::kMovedBack: ++movedBack; break;
      case queue::UndoStatus::kGone: ++gone; break;
      case queue::UndoStatus::kChangedSince: ++changed; break;
      case queue::UndoStatus::kFailed: ++failed; break;
    }
  }
  bool AllWell() const { return changed == 0 && failed == 0; }
  // "undo: 2 moved back, 1 gone, 0 changed since, 0 failed", " (dry run)"
  // after the action for one.
  std::string Line(queue::RunMode mode) const {
    std::string line = "undo";
    if (mode == queue::RunMode::kDryRun) line += " (dry run)";
    return line + ": " + std::to_string(movedBack) + " moved back, " + std::to_string(gone) +
           " gone, " + std::to_string(changed) + " changed since, " + std::to_string(failed) +
           " failed";
  }
};

// The run to undo: the one named, or the newest undoable one of this user
// on this machine; "" (said on stderr) when there is none.
std::string RunToUndo(const UndoArgs& a, const queue::JournalRead& read,
                      const std::string& folder) {
  if (a.last) {
    const std::string user = platform::UserName();
    const std::string machine = platform::MachineName();
    const std::string run = queue::LastUndoableRun(read.entries, user, machine);
    if (run.empty())
      std::fprintf(stderr, "%s: no run of %s on %s to undo in the journal %s\n", kProgram,
                   user.c_str(), machine.c_str(), platform::NativePath(folder).c_str());
    return run;
  }
  for (const queue::JournalEntry& e : read.entries)
    if (e.run == a.run) return a.run;
  std::fprintf(stderr, "%s: no run %s in the journal %s\n", kProgram,
               batch::EscapedName(a.run).c_str(), platform::NativePath(folder).c_str());
  return "";
}

// The queue folder of the run's lines, for the undo's own lines.
std::string FolderOfRun(const std::vector<queue::JournalEntry>& entries, const std::string& run) {
  for (const queue::JournalEntry& e : entries)
    if (e.run == run) return e.folder;
  return "";
}

}  // namespace

int RunUndo(int argc, char** argv, const ToolTexts& texts) {
  const UndoArgs a = ParseUndoArgs(argc, argv);
  if (const int answer = AnswerWithoutRunning(a, texts); answer >= 0) return answer;

  const std::string folder = queue::JournalFolder();
  if (folder.empty()) {
    std::fprintf(stderr, "%s: no journal folder is known (no [Journal] Folder setting, no home "
                         "folder)\n", kProgram);
    return 1;
  }
  platform::FileServices& fs = platform::RealFileServices();
  queue::JournalFilter filter;
  if (!a.last) filter.run = a.run;  // --last must see every run and its undos
  const queue::JournalRead read = queue::ReadJournal(folder, filter, fs);
  for (const std::string& skipped : read.skipped)
    std::fprintf(stderr, "%s: %s\n", kProgram, skipped.c_str());
  // No folder yet: no run was ever journalled, which RunToUndo says.
  if (!read.listed && fs.PathExists(folder)) {
    std::fprintf(stderr, "%s: the journal folder %s cannot be read\n", kProgram,
                 platform::NativePath(folder).c_str());
    return 1;
  }
  const std::string run = RunToUndo(a, read, folder);
  if (run.empty()) return 1;
  const std::vector<queue::JournalEntry> entries = queue::UndoableEntries(read.entries, run);

  const StopSignals signals;
  QueueRunJournal journal("undo", FolderOfRun(read.entries, run), a.need, a.mode);
  if (!journal.Ready()) return 1;
  Output out(stdout);
  UndoTally tally;
  bool stopped = false;
  for (const queue::JournalEntry& entry : entries) {
    if (signals.Signal() != 0 || out.Failed()) break;
    const actions::JournalStep begun =
        journal.Jobs().Begin(entry.job, queue::PlannedUndoFiles(entry));
    if (!begun.mayTouch) {
      stopped = journal.Report(begun.fault);
      break;
    }
    journal.Report(begun.fault);  // an optional journal: warned, and dropped
    const queue::UndoOutcome outcome = queue::UndoEntry(entry, fs, a.mode);
    const actions::JournalStep recorded =
        journal.Jobs().Record(entry.job, outcome.files, queue::OutcomeOfUndo(outcome), run);
    tally.Count(outcome.status);
    out.Put("undo\t");
    out.Put(batch::EscapedName(entry.job));
    out.Put('\t');
    out.Put(batch::EscapedName(outcome.text));
    out.EndLine();
    out.Flush();  // as for the other actions: a line per job touched
    if (journal.Report(recorded.fault)) {
      stopped = true;
      break;
    }
  }
  const bool written = out.Finish();
  if (!written && !out.PipeClosed())
    std::fprintf(stderr, "%s: writing the report: %s\n", kProgram, std::strerror(out.Error()));
  std::fprintf(stderr, "%s: %s\n", kProgram, tally.Line(a.mode).c_str());
  if (const int status = signals.ExitStatus(); status != 0) return status;
  if (out.PipeClosed()) return kPipeClosedStatus;
  return !stopped && written && tally.AllWell() ? 0 : 1;
}

}  // namespace sorvane::tools
