// The window's removing commands under the journal. Each command is one run
// of the same action run sorvane-queue uses (actions::ActionRun, program
// "sorvane"): each job gets a line before it is touched and one with its
// outcome, each handed to the system before the next job is touched. A line
// that cannot be written stops the command: the journal must name every job
// the window changed.
#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <optional>
#include <utility>

#include "actions/undo_target.h"
#include "form/alert.h"
#include "form/command_run.h"
#include "form/command_status.h"
#include "form/job_store.h"
#include "platform/user_state.h"
#include "queue/delete_settings.h"
#include "queue/job_recycle.h"

namespace sorvane::form {

namespace {

constexpr std::string_view kProgram = "sorvane";
constexpr std::string_view kUndoItem = "MnuPOPBUndo";
constexpr std::string_view kLeftSelected = "\n\nThe jobs not handled yet stay selected.";
// How many jobs a message names with their reasons.
constexpr std::size_t kNotesShown = 5;

// The data file's size and last write as the scan read them: the same
// facts sorvane-queue hands its action run from its scan.
actions::KnownFacts FactsOf(const StoredJob& job) {
  if (!job.info.LastWriteKnown) return {};
  if (job.info.Size > static_cast<std::uint64_t>(INT64_MAX)) return {};
  return {static_cast<std::int64_t>(job.info.Size), job.info.LastWrite};
}

// "failed: in use" -> "in use".
std::string ReasonOf(const std::string& outcomeText) {
  constexpr std::string_view kFailed = "failed: ";
  if (outcomeText.compare(0, kFailed.size(), kFailed) == 0)
    return outcomeText.substr(kFailed.size());
  return outcomeText;
}

// The outcome of the job at `path` in the command's tally.
void Count(CommandTally& tally, const actions::ActionOutcome& outcome, const std::string& path) {
  switch (outcome.status) {
    case actions::ActionStatus::kDone: ++tally.done; return;
    case actions::ActionStatus::kGone: ++tally.gone; return;
    case actions::ActionStatus::kNotTouched: return;
    case actions::ActionStatus::kFailed: break;
  }
  if (++tally.failed == 1) tally.firstFailure = path + ": " + ReasonOf(outcome.text);
}

// "N jobs ... :" and the first notes, for the message after a command.
std::string NotesMessage(const std::string& command, const std::vector<std::string>& notes) {
  std::string text = command + " left something alone in " + std::to_string(notes.size()) +
                     (notes.size() == 1 ? " job:" : " jobs:");
  const std::size_t shown = std::min(notes.size(), kNotesShown);
  for (std::size_t i = 0; i < shown; ++i) text += "\n" + notes[i];
  if (shown < notes.size()) text += "\n(and " + std::to_string(notes.size() - shown) + " more)";
  return text;
}

CommandKind KindOf(actions::JobAction action) {
  switch (action) {
    case actions::JobAction::kHold: return CommandKind::kHold;
    case actions::JobAction::kRelease: return CommandKind::kRelease;
    case actions::JobAction::kError: return CommandKind::kErrore;
    case actions::JobAction::kDelete: break;
  }
  return CommandKind::kDelete;
}

}  // namespace

void SorvaneForm::SetCommandClock(const AlertClock& clock) {
  commandClock_ = std::make_shared<AlertClock>(clock);
}

std::int64_t SorvaneForm::CommandClockNow() {
  if (!commandClock_) commandClock_ = std::make_shared<AlertClock>(SystemAlertClock());
  return commandClock_->now ? commandClock_->now() : 0;
}

int SorvaneForm::CommandLocalMinute(std::int64_t secondsSince1970) {
  if (!commandClock_) commandClock_ = std::make_shared<AlertClock>(SystemAlertClock());
  return commandClock_->localMinuteOfDay ? commandClock_->localMinuteOfDay(secondsSince1970) : -1;
}

bool SorvaneForm::ConfirmDelete(std::int64_t jobs, const std::string& recycleRoot) {
  const std::int64_t above = queue::SiteDeleteSettings().confirmAbove;
  if (above == 0 || jobs <= above) return true;
  const std::string count = std::to_string(jobs) + " jobs";
  return view_.AskConfirm(recycleRoot.empty()
                              ? "Delete " + count + " for good?"
                              : "Move " + count + " to the recycle folder " + recycleRoot + "?");
}

void SorvaneForm::RunRemovingCommand(std::string_view command, actions::JobAction action,
                                     const std::function<JobStep(CommandRun&, int)>& perJob) {
  // Read once: every job of one Delete goes the same way.
  const std::string recycleRoot =
      action == actions::JobAction::kDelete ? queue::RecycleFolderSetting() : std::string();
  const std::int64_t selected = SelectedJobCount();
  if (action == actions::JobAction::kDelete && !ConfirmDelete(selected, recycleRoot)) {
    view_.SetStatusLine("Delete cancelled: no job touched");
    return;
  }
  CommandRun run(command, action, recycleRoot);
  run.tally.kind = KindOf(action);
  run.tally.jobs = selected;
  run.tally.recycled = !recycleRoot.empty();
  const std::int64_t started = CommandClockNow();
  ForEachSelectedJobAndRemove(
      MSFlexGrid1,
      [&](int row) {
        const JobStore::Id id = MSFlexGrid1.RowData(row);
        const JobStep step = perJob(run, row);
        if (step != JobStep::kStopBefore) Jobs().Remove(id);  // its row goes
        return step;
      },
      [this] {
        // With jobs hidden by a find, a reset would drop them from the grid:
        // only the handled row goes.
        if (MSFlexGrid1.HiddenRows() > 0) {
          MSFlexGrid1.RemoveItem(MSFlexGrid1.FixedRows());
          return;
        }
        SetupGrid();
      });
  if (FindBarOpen()) ShowFindCounts();
  RefreshShape();
  // A command that wrote nothing leaves Undo as it was.
  if (run.wroteLine) {
    SetUndoRuns(run.UndoableRuns(),
                actions::UndoTargetLine(actions::JournalActionOf(action, run.tally.recycled),
                                        run.undoableJobs, CommandLocalMinute(started)));
  }
  run.tally.stopped = !run.stopped.empty();
  run.tally.undoable = run.wroteLine && UndoAvailable();
  view_.SetStatusLine(CommandStatusLine(run.tally, UndoShortcutText()));
  // The box stays for what the line cannot carry: why a command stopped
  // (and that the rest stay selected), and the list of jobs left alone.
  std::string message = run.stopped;
  if (!run.notes.empty()) {
    if (!message.empty()) message += "\n\n";
    message += NotesMessage(run.command, run.notes);
  }
  if (!message.empty()) view_.ShowMessage(message);
}

bool SorvaneForm::StartRun(CommandRun& run, FolderRun& on, int row) {
  const std::string job = JobFileOf(row);
  std::string why;
  journal::JournalWriter* writer = OpenJournal(why);
  if (writer == nullptr) {
    run.stopped = run.command + " stopped before job " + job +
                  ": the journal cannot be opened.\n" + why + std::string(kLeftSelected);
    return false;
  }
  const bool recycles = !run.recycleRoot.empty();
  on.journal.emplace(writer, std::string(kProgram),
                     actions::JournalActionOf(run.action, recycles), on.folders.QueueFolder);
  on.jobs.emplace(&*on.journal, actions::JournalNeed::kRequired);
  actions::RunSetup setup;
  setup.journal = &*on.jobs;
  if (recycles)
    setup.recycleRunFolder = queue::RecycleRunFolder(run.recycleRoot, on.journal->RunId());
  on.act.emplace(run.action, on.folders, files_, queue::RunMode::kChange, std::move(setup));
  if (on.act->Refusal().empty()) return true;
  run.stopped = run.command + " touched no job: " + on.act->Refusal() + ".";
  return false;
}

JobStep SorvaneForm::ActOnRow(CommandRun& run, int row) {
  const StoredJob* job = Jobs().OfRow(MSFlexGrid1, row);
  if (job == nullptr) {
    // The placeholder of an empty queue holds nothing to act on. A named
    // row always has its job; should one not, no name is guessed for it.
    const std::string& shown = MSFlexGrid1.TextMatrix(row, QueueCol::kFileName);
    if (shown.empty()) return JobStep::kDone;
    run.stopped = run.command + " stopped before job " + shown +
                  ": the window does not know that row's job; scan the folder again." +
                  std::string(kLeftSelected);
    return JobStep::kStopBefore;
  }
  FolderRun& on = run.RunFor(FoldersOf(*job));
  if (!on.act && !StartRun(run, on, row)) return JobStep::kStopBefore;
  if (!on.act->Refusal().empty()) return JobStep::kStopBefore;
  const std::string& name = job->file;
  const actions::ActionOutcome outcome = on.act->Act(name, job->info.QifName, FactsOf(*job));
  if (outcome.status == actions::ActionStatus::kNotTouched) {
    run.stopped = run.command + " stopped before job " + name +
                  ": the journal cannot be written.\n" + outcome.journalFault +
                  std::string(kLeftSelected);
    return JobStep::kStopBefore;
  }
  run.wroteLine = true;
  Count(run.tally, outcome, FoldersOf(*job).QueueFolder + "\\" + name);
  // A final delete leaves nothing to move back; a move or a recycle that
  // did anything may have moved a file.
  const bool finalDelete = run.action == actions::JobAction::kDelete && run.recycleRoot.empty();
  if (!finalDelete && outcome.status != actions::ActionStatus::kGone) {
    run.undoableRuns.insert(on.journal->RunId());
    ++run.undoableJobs;
  }
  // A control file that names another job's file is worth a word: the
  // file it named was left alone. Other failures stay in the journal, as
  // the commands have always been silent about them.
  if (outcome.text.find("; QIF name") != std::string::npos)
    run.notes.push_back(name + ": " + outcome.text);
  if (outcome.journalFault.empty()) return JobStep::kDone;
  run.stopped = run.command + " stopped after job " + name +
                ": its journal line cannot be written.\n" + outcome.journalFault +
                std::string(kLeftSelected);
  return JobStep::kDoneThenStop;
}

// One writer for the window's life: it follows the UTC day by itself.
journal::JournalWriter* SorvaneForm::OpenJournal(std::string& why) {
  if (journal_) return journal_.get();
  const std::string folder = journal::JournalFolder();
  if (folder.empty()) {
    why = "No journal folder is known: the settings name none ([Journal] Folder) and the "
          "user's state folder cannot be found.";
    return nullptr;
  }
  auto writer = std::make_unique<journal::JournalWriter>();
  if (!writer->Open(folder, platform::MachineName(), why)) return nullptr;
  journal_ = std::move(writer);
  return journal_.get();
}

void SorvaneForm::SetUndoRuns(std::vector<std::string> runs, std::string target) {
  const bool wasAvailable = UndoAvailable();
  undoRuns_ = std::move(runs);
  if (!target.empty()) undoTarget_ = std::move(target);
  if (!UndoAvailable()) undoTarget_.clear();
  if (UndoAvailable() != wasAvailable) view_.SetMenuItemEnabled(kUndoItem, UndoAvailable());
  view_.SetMenuItemText(kUndoItem,
                        undoTarget_.empty() ? std::string(actions::kPlainUndo) : undoTarget_);
}

}  // namespace sorvane::form
