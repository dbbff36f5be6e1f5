// Undo of the window's last removing command, from the journal's lines of
// its run, through the one undo run (actions/undo_run.h).
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "actions/job_journal.h"
#include "actions/undo_run.h"
#include "form/command_status.h"
#include "form/sorvane_form.h"
#include "platform/user_state.h"
#include "queue/job_recycle.h"
#include "journal/journal.h"
#include "journal/run_journal.h"

namespace sorvane::form {

namespace {

constexpr std::string_view kProgram = "sorvane";
// How many jobs a message names with their reasons.
constexpr std::size_t kReasonsShown = 5;

// What an undo could not move back, for its message; "" when every job is
// back.
std::string TallyMessage(const actions::UndoTally& tally) {
  const std::vector<std::string>& notBack = tally.notMovedBack;
  if (notBack.empty()) return "";
  const std::int64_t jobs = tally.Jobs();
  std::string text = std::to_string(notBack.size()) + " of " + std::to_string(jobs) +
                     (jobs == 1 ? " job" : " jobs") + " could not be moved back:";
  const std::size_t shown = std::min(notBack.size(), kReasonsShown);
  for (std::size_t i = 0; i < shown; ++i) text += "\n" + notBack[i];
  if (shown < notBack.size()) text += "\n(and " + std::to_string(notBack.size() - shown) + " more)";
  return text;
}

// What one run's undo came to, in the command's tally (its jobs counted
// from the plans beforehand).
void AddTo(CommandTally& tally, const actions::UndoTally& undo) {
  tally.done += undo.movedBack;
  tally.gone += undo.gone;
  tally.failed += undo.changed + undo.refused + undo.failed;
  if (tally.firstFailure.empty() && !undo.notMovedBack.empty())
    tally.firstFailure = undo.notMovedBack.front();
}

}  // namespace

// Each run of the last command (one per queue folder it changed) is undone
// in turn, each under an undo run of its own folder; a run that stops keeps
// itself and the runs after it for the next Undo.
void SorvaneForm::MnuPOPBUndo_Click() {
  if (!UndoAvailable() || scanning_) return;
  const std::string folder = journal::JournalFolder();
  const std::string key = journal::UserJournalKey();
  const journal::JournalRead read = journal::ReadJournal(folder, {}, files_, key);
  if (!read.listed) {
    view_.SetStatusLine("Undo moved nothing: the journal cannot be read");
    view_.ShowMessage("Undo cannot read the journal in " + folder + ".");
    return;
  }
  std::vector<actions::UndoPlan> plans;
  std::string undoneBy;
  for (const std::string& runId : undoRuns_) {
    actions::UndoRequest request;
    request.run = runId;
    request.key = key;
    request.recycleRoot = queue::RecycleFolderSetting();
    actions::UndoPlan plan = actions::PlanUndo(read.entries, request);
    if (!plan.undoneBy.empty()) undoneBy = plan.undoneBy;
    if (plan.undoneBy.empty() && !plan.entries.empty()) plans.push_back(std::move(plan));
  }
  if (plans.empty()) {
    SetUndoRuns({});
    view_.SetStatusLine(undoneBy.empty() ? "Nothing to undo" : "Already undone");
    view_.ShowMessage(undoneBy.empty()
                          ? "The journal in " + folder + " holds nothing to undo of the last command."
                          : "The last command was already undone (run " + undoneBy + ").");
    return;
  }
  std::string why;
  journal::JournalWriter* writer = OpenJournal(why);
  if (writer == nullptr) {
    view_.SetStatusLine("Undo moved nothing: the journal cannot be opened");
    view_.ShowMessage("Undo moved nothing: the journal cannot be opened.\n" + why);
    return;
  }
  std::string stopped;
  std::string message;
  std::vector<std::string> left;  // the runs a later Undo still has to finish
  CommandTally tally;
  tally.kind = CommandKind::kUndo;
  for (const actions::UndoPlan& plan : plans)
    tally.jobs += static_cast<std::int64_t>(plan.entries.size());
  for (const actions::UndoPlan& plan : plans) {
    if (!stopped.empty()) {
      left.push_back(plan.run);
      continue;
    }
    journal::RunJournal journal(writer, std::string(kProgram), "undo", plan.folder);
    actions::JobJournal jobs(&journal, actions::JournalNeed::kRequired);
    actions::UndoRun run(plan, jobs, files_, queue::RunMode::kChange);
    while (!run.Done()) {
      const actions::UndoStep step = run.Next();
      if (!step.touched) {
        stopped = "Undo stopped before job " + step.entry->job +
                  ": the journal cannot be written.\n" + step.fault;
        break;
      }
      if (!step.fault.empty()) {
        stopped = "Undo stopped after job " + step.entry->job +
                  ": its journal line cannot be written.\n" + step.fault;
        break;
      }
    }
    // A stopped undo may be given again: the next one finishes it.
    if (!stopped.empty()) left.push_back(plan.run);
    const std::string tallyText = TallyMessage(run.Tally());
    if (!tallyText.empty()) message = message.empty() ? tallyText : message + "\n\n" + tallyText;
    AddTo(tally, run.Tally());
  }
  SetUndoRuns(std::move(left));
  LoadQueue();
  tally.stopped = !stopped.empty();
  view_.SetStatusLine(CommandStatusLine(tally, ""));
  if (!stopped.empty()) message = message.empty() ? stopped : stopped + "\n\n" + message;
  if (!message.empty()) view_.ShowMessage(message);
}

}  // namespace sorvane::form
