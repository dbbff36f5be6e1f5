// The journal of the window's removing commands, and Undo of the last one.
// Each command is one run of the journal (program "sorvane"); each job gets
// a line before it is touched and one with its outcome, each handed to the
// system before the next job is touched. A line that cannot be written
// stops the command: the journal must name every job the window changed.
#include <cstddef>
#include <utility>

#include "form/command_run.h"
#include "platform/user_state.h"
#include "queue/job_undo.h"

namespace sorvane::form {

namespace {

constexpr std::string_view kProgram = "sorvane";
constexpr std::string_view kUndoItem = "MnuPOPBUndo";
constexpr std::string_view kLeftSelected = "\n\nThe jobs not handled yet stay selected.";

queue::JournalEntry EntryOf(const std::string& action, std::vector<queue::JournalFile> files,
                            std::string outcome) {
  queue::JournalEntry entry;
  entry.action = action;
  entry.files = std::move(files);
  entry.outcome = std::move(outcome);
  return entry;
}

}  // namespace

void SorvaneForm::RunRemovingCommand(std::string_view command, std::string_view action,
                                     const JobProcedure& perJob) {
  CommandRun run(command, action);
  ForEachSelectedJobAndRemove(
      MSFlexGrid1,
      [&](int row) {
        if (!run.journal) {
          std::string why;
          queue::JournalWriter* writer = OpenJournal(why);
          if (writer == nullptr) {
            run.stopped = run.command + " stopped before job " +
                          MSFlexGrid1.TextMatrix(row, QueueCol::kFileName) +
                          ": the journal cannot be opened.\n" + why + std::string(kLeftSelected);
            return JobStep::kStopBefore;
          }
          run.journal.emplace(writer, std::string(kProgram), run.action, QueueFolder);
        }
        return perJob(run, row);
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
  if (run.wroteLine) SetUndoRun(run.undoable ? run.RunId() : std::string());
  if (!run.stopped.empty()) view_.ShowMessage(run.stopped);
}

bool SorvaneForm::BeginJob(CommandRun& run, const std::string& job,
                           std::vector<queue::JournalFile> planned) {
  run.planned = planned;
  std::string why;
  if (run.journal->Begin(job, std::move(planned), why)) {
    run.wroteLine = true;
    return true;
  }
  run.stopped = run.command + " stopped before job " + job +
                ": the journal cannot be written.\n" + why + std::string(kLeftSelected);
  return false;
}

JobStep SorvaneForm::RecordJob(CommandRun& run, const std::string& job,
                               std::vector<queue::JournalFile> files, const std::string& outcome) {
  std::string why;
  if (run.journal->Record(job, files, outcome, why)) {
    run.undoable = run.undoable || queue::IsUndoable(EntryOf(run.action, std::move(files), outcome));
    return JobStep::kDone;
  }
  // The job's last line is then its "started" one, which an undo follows.
  run.undoable = run.undoable || queue::IsUndoable(EntryOf(run.action, run.planned, "started"));
  run.stopped = run.command + " stopped after job " + job +
                ": its journal line cannot be written.\n" + why + std::string(kLeftSelected);
  return JobStep::kDoneThenStop;
}

// One writer for the window's life: it follows the UTC day by itself.
queue::JournalWriter* SorvaneForm::OpenJournal(std::string& why) {
  if (journal_) return journal_.get();
  const std::string folder = queue::JournalFolder();
  if (folder.empty()) {
    why = "No journal folder is known: the settings name none ([Journal] Folder) and the "
          "user's state folder cannot be found.";
    return nullptr;
  }
  auto writer = std::make_unique<queue::JournalWriter>();
  if (!writer->Open(folder, platform::MachineName(), why)) return nullptr;
  journal_ = std::move(writer);
  return journal_.get();
}

void SorvaneForm::SetUndoRun(std::string run) {
  const bool wasAvailable = UndoAvailable();
  undoRun_ = std::move(run);
  if (UndoAvailable() != wasAvailable) view_.SetMenuItemEnabled(kUndoItem, UndoAvailable());
}

}  // namespace sorvane::form
