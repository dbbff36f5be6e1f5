/*
 * Runs sorvane-queue undo. It reads every line of the journal, plans which run to reverse, and
 * moves that run's jobs back one step at a time. ParseUndoArgs accepts exactly one of a run id or
 * --last. RunUndo reads the journal folder, lets actions::PlanUndo pick the run, and opens a
 * journal for the undo itself through QueueRunJournal. It then drives actions::UndoRun until it is
 * done, a signal arrives, the output fails or a journal fault ends it. Each step that touched a
 * job gets a flushed line on stdout, and the tally goes to stderr at the end.
 */
#include "tools/tool_settings.h"
#include "tools/queue_undo.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "actions/job_journal.h"
#include "actions/undo_run.h"
#include "actions/undo_target.h"
#include "batch/name_list.h"
#include "platform/file_services.h"
#include "platform/paths.h"
#include "platform/user_state.h"
#include "queue/job_recycle.h"
#include "actions/job_undo.h"
#include "journal/journal.h"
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

// The switches that never take a value, so "--last=1" is refused by name rather than read as
// --last.
bool IsFlag(std::string_view name) {
  return name == "--dry-run" || name == "--last" || name == "--journal-optional" ||
         name == "--help" || name == "--version";
}

// Takes one argument; false, with the error set, stops the parse.
bool TakeUndoArgument(UndoArgs& a, const std::string& arg) {
  // After "--", every word, even one starting with '-', is taken as the run id.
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
    // Before "--", only a lone "-" or a word not starting with '-' gets past this point to become
    // the run id.
    if (arg.size() > 1 && arg[0] == '-') {
      a.error = "unknown option \"" + arg + "\" for undo";
      return false;
    }
  }
  // A second run id is refused whether it came before or after "--".
  if (!a.run.empty()) {
    a.error = "one run only: \"" + arg + "\" after \"" + a.run + "\"";
    return false;
  }
  // An empty word, such as a quoted unset shell variable, would leave `run` empty and read as no
  // run at all, so it is refused.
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
  // Both a run id and --last, or neither, is a usage error; --help and --version returned before
  // this check.
  if (a.last && !a.run.empty()) a.error = "undo takes a run id or --last, not both";
  else if (!a.last && a.run.empty())
    a.error = "undo needs the run id a run printed (\"run RUNID\") or --last";
  return a;
}

void Say(const std::string& text) { std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str()); }

// "undo: 2 moved back, 1 gone, 0 changed since, 0 failed" (", N refused"
// when any was), " (dry run)" after the action for one.
std::string TallyLine(const actions::UndoTally& t, queue::RunMode mode) {
  std::string line = "undo";
  if (mode == queue::RunMode::kDryRun) line += " (dry run)";
  line += ": " + std::to_string(t.movedBack) + " moved back, " + std::to_string(t.gone) +
          " gone, " + std::to_string(t.changed) + " changed since, " + std::to_string(t.failed) +
          " failed";
  if (t.refused > 0) line += ", " + std::to_string(t.refused) + " refused";
  return line;
}

// The plan of the run to undo: the one named, or the newest undoable one
// of this user on this machine; told on stderr before anything moves.
actions::UndoPlan PlanOf(const UndoArgs& a, const journal::JournalRead& read,
                         const std::string& key) {
  actions::UndoRequest request;
  request.run = a.run;
  request.last = a.last;
  request.user = platform::UserName();
  request.machine = platform::MachineName();
  request.key = key;
  request.recycleRoot = queue::RecycleFolderSetting();
  return actions::PlanUndo(read.entries, request);
}

}  // namespace

int RunUndo(int argc, char** argv, const ToolTexts& texts) {
  const UndoArgs a = ParseUndoArgs(argc, argv);
  if (const int answer = AnswerWithoutRunning(a, texts); answer >= 0) return answer;
  PrintSettingsWarnings(stderr);

  const std::string folder = journal::JournalFolder();
  if (folder.empty()) {
    std::fprintf(stderr, "%s: no journal folder is known (no [Journal] Folder setting, no home "
                         "folder)\n", kProgram);
    return 1;
  }
  platform::FileServices& fs = platform::RealFileServices();
  std::string keyWhy;
  const std::string key = journal::UserJournalKey(&keyWhy);
  // A missing key only warns; the journal is still read and the undo can go on.
  if (key.empty()) Say("warning: no journal key (" + keyWhy + ")");
  // Every line: --last looks at every run, and both at the run's undos.
  const journal::JournalRead read = journal::ReadJournal(folder, {}, fs, key);
  // A torn last line (a writer killed in mid-line) is a note; the others
  // are named as skipped.
  for (const std::string& skipped : read.skipped) {
    const bool torn = std::find(read.tornTails.begin(), read.tornTails.end(), skipped) !=
                      read.tornTails.end();
    Say(torn ? "note: " + skipped + " (the last line of its file, cut by a stopped writer)"
             : skipped);
  }
  // No folder yet: no run was ever journalled, which the plan says.
  if (!read.listed && fs.PathExists(folder)) {
    std::fprintf(stderr, "%s: the journal folder %s cannot be read\n", kProgram,
                 platform::NativePath(folder).c_str());
    return 1;
  }
  const actions::UndoPlan plan = PlanOf(a, read, key);
  for (const std::string& warning : plan.warnings) Say("warning: " + warning);
  // An empty plan.run means no run could be chosen; plan.problem says why, and the journal folder
  // is named beside it.
  if (plan.run.empty()) {
    Say(batch::EscapedName(plan.problem) + " (journal " + platform::NativePath(folder) + ")");
    return 1;
  }
  // A run undone before is not an error: the exit status is 0 and nothing is touched, so repeating
  // an undo succeeds quietly.
  if (!plan.undoneBy.empty()) {
    Say("run " + plan.run + " already undone by " + plan.undoneBy + "; nothing moved");
    return 0;
  }
  // The words of the window's Undo item, for the same run.
  Say(batch::EscapedName(actions::UndoTargetLine(plan, actions::LocalMinuteOfDay)));
  Say(std::string(a.mode == queue::RunMode::kDryRun ? "would undo " : "undoing ") +
      batch::EscapedName(plan.Description()));

  const StopSignals signals;
  // The undo keeps its own journal under the action "undo" for the folder the plan names; a
  // required journal that cannot open ends the run here with 1, before any job moves.
  QueueRunJournal journal("undo", plan.folder, a.need, a.mode);
  if (!journal.Ready()) return 1;
  Output out(stdout);
  actions::UndoRun run(plan, journal.Jobs(), fs, a.mode);
  bool stopped = false;
  while (!run.Done()) {
    // Signals and the output are checked only between steps, so a stop never cuts a step in half.
    if (signals.Signal() != 0 || out.Failed()) break;
    const actions::UndoStep step = run.Next();
    // A step that touched nothing ends the loop whatever Report answers; `stopped` records only
    // whether the journal's need required the stop.
    if (!step.touched) {
      stopped = journal.Report(step.fault);
      break;
    }
    out.Put("undo\t");
    out.Put(batch::EscapedName(step.entry->job));
    out.Put('\t');
    out.Put(batch::EscapedName(step.outcome.text));
    out.EndLine();
    out.Flush();  // as for the other actions: a line per job touched
    // The job's line is written before its fault is reported, so a job already handled is always
    // on stdout even when the journal then stops the run.
    if (journal.Report(step.fault)) {
      stopped = true;
      break;
    }
  }
  const bool written = out.Finish();
  if (!written && !out.PipeClosed())
    std::fprintf(stderr, "%s: writing the report: %s\n", kProgram, std::strerror(out.Error()));
  Say(TallyLine(run.Tally(), a.mode));
  // The statuses in order: a signal's status first, then the closed pipe's, then 1 for a journal
  // stop, a write error or any step not well, else 0.
  if (const int status = signals.ExitStatus(); status != 0) return status;
  if (out.PipeClosed()) return kPipeClosedStatus;
  return !stopped && written && run.Tally().AllWell() ? 0 : 1;
}

}  // namespace sorvane::tools
