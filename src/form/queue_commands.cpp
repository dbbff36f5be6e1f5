// The commands on the selection: Flag, UnFlag, Delete, Errore, Hold,
// Release, Magic1-3, and the eight command buttons that run them. The grid
// is edited in place; the folder is not rescanned. Delete and the moves
// hand each row's job to the action run sorvane-queue uses
// (command_journal.cpp), which journals what it does.
#include "form/command_run.h"
#include "form/command_status.h"
#include "form/job_store.h"
#include "form/queue_grid.h"
#include "form/selection_walks.h"
#include "form/sorvane_form.h"
#include "grid/selection.h"

namespace sorvane::form {

queue::JobFolders SorvaneForm::CurrentFolders() const {
  return queue::JobFolders{RootFolder, QueueSubfolder, QueueFolder};
}

// A job kept without a root (one the watch added to a lone folder's grid)
// is of the root shown.
queue::JobFolders SorvaneForm::FoldersOf(const StoredJob& job) const {
  return queue::JobFolders{job.root.empty() ? RootFolder : job.root, QueueSubfolder, job.Folder()};
}

std::int64_t SorvaneForm::SelectedJobCount() const {
  const grid::SelectionRect rect = grid::CommandSelection(MSFlexGrid1);
  std::int64_t jobs = 0;
  for (int row = rect.top; row <= rect.bottom; ++row)
    if (Jobs().OfRow(MSFlexGrid1, row) != nullptr) ++jobs;
  return jobs;
}

// ---- Flags ------------------------------------------------------------------------

namespace {

// A flag cannot fail: every selected job is done.
CommandTally FlagTally(CommandKind kind, std::int64_t jobs) {
  CommandTally tally;
  tally.kind = kind;
  tally.jobs = tally.done = jobs;
  return tally;
}

}  // namespace

void SorvaneForm::MnuPOPBFlag_Click() {
  ForEachSelectedRowRestoring(MSFlexGrid1,
                              [this](int row) { FlagRow(MSFlexGrid1, row, kIconPicture); });
  view_.SetStatusLine(
      CommandStatusLine(FlagTally(CommandKind::kFlag, SelectedJobCount()), UndoShortcutText()));
}

void SorvaneForm::MnuPOPBUnFlag_Click() {
  ForEachSelectedRowRestoring(MSFlexGrid1,
                              [this](int row) { UnFlagRow(MSFlexGrid1, row, kIconPicture); });
  view_.SetStatusLine(
      CommandStatusLine(FlagTally(CommandKind::kUnFlag, SelectedJobCount()), UndoShortcutText()));
}

// ---- Delete and the moves -------------------------------------------------------------

void SorvaneForm::MnuPOPBDelete_Click() {
  RunRemovingCommand("Delete", actions::JobAction::kDelete,
                     [this](CommandRun& run, int row) { return DeleteJobFiles(run, row); });
}

void SorvaneForm::MnuPOPBErrore_Click() {
  RunRemovingCommand("Errore", actions::JobAction::kError,
                     [this](CommandRun& run, int row) { return MoveJobToErrors(run, row); });
}

void SorvaneForm::MnuPOPBHold_Click() {
  RunRemovingCommand("Hold", actions::JobAction::kHold,
                     [this](CommandRun& run, int row) { return MoveJobToWait(run, row); });
}

void SorvaneForm::MnuPOPBRelease_Click() {
  RunRemovingCommand("Release", actions::JobAction::kRelease,
                     [this](CommandRun& run, int row) { return MoveJobToQueue(run, row); });
}

// The run knows its action (and a Delete its recycle folder): each
// procedure hands its row to it.
JobStep SorvaneForm::DeleteJobFiles(CommandRun& run, int row) { return ActOnRow(run, row); }
JobStep SorvaneForm::MoveJobToErrors(CommandRun& run, int row) { return ActOnRow(run, row); }
JobStep SorvaneForm::MoveJobToWait(CommandRun& run, int row) { return ActOnRow(run, row); }
JobStep SorvaneForm::MoveJobToQueue(CommandRun& run, int row) { return ActOnRow(run, row); }

// ---- The outside editor -----------------------------------------------------------------

void SorvaneForm::MnuPOPBMagic1_Click() {
  RunMagic(CommandKind::kMagic1, &SorvaneForm::EditDataFile);
}

void SorvaneForm::MnuPOPBMagic2_Click() {
  RunMagic(CommandKind::kMagic2, &SorvaneForm::EditDataAndControlFiles);
}

void SorvaneForm::MnuPOPBMagic3_Click() {
  RunMagic(CommandKind::kMagic3, &SorvaneForm::EditQifFiles);
}

// A row of no job (an empty queue's placeholder) still gets its editor, as
// it always has, but counts as no job.
void SorvaneForm::RunMagic(CommandKind kind, bool (SorvaneForm::*edit)(int row)) {
  CommandTally tally;
  tally.kind = kind;
  ForEachSelectedRowRestoring(MSFlexGrid1, [&](int row) {
    const bool started = (this->*edit)(row);
    const StoredJob* job = Jobs().OfRow(MSFlexGrid1, row);
    if (job == nullptr) return;
    ++tally.jobs;
    if (started) {
      ++tally.done;
      return;
    }
    if (++tally.failed == 1)
      tally.firstFailure = FoldersOf(*job).QueueFolder + "\\" + job->file +
                           ": the editor did not start";
  });
  view_.SetStatusLine(CommandStatusLine(tally, UndoShortcutText()));
}

std::string SorvaneForm::JobFileOf(int row) const {
  const StoredJob* job = Jobs().OfRow(MSFlexGrid1, row);
  return job ? job->file : std::string();
}

namespace {

// The folder of `row`'s job (its own, whichever server it is of); the
// folder shown for a row of no job.
std::string FolderOfRow(const SorvaneForm& form, int row) {
  const StoredJob* job = form.Jobs().OfRow(form.MSFlexGrid1, row);
  return job ? job->Folder() : form.QueueFolder;
}

}  // namespace

bool SorvaneForm::EditDataFile(int row) {
  return StartEditors(queue::EditDataFileLines(FolderOfRow(*this, row), JobFileOf(row)));
}

bool SorvaneForm::EditDataAndControlFiles(int row) {
  return StartEditors(
      queue::EditDataAndControlFileLines(FolderOfRow(*this, row), JobFileOf(row)));
}

bool SorvaneForm::EditQifFiles(int row) {
  return StartEditors(queue::EditQifFileLines(FolderOfRow(*this, row), JobFileOf(row), files_));
}

// One process per file; one that cannot start keeps none of the others from it.
bool SorvaneForm::StartEditors(const std::vector<std::string>& commandLines) {
  bool all = true;
  for (const std::string& line : commandLines) all = launcher_.Start(line) && all;
  return all;
}

// ---- The command buttons: each runs its menu command and nothing else ------------------

void SorvaneForm::cmd_MAGIC1_Click() { MnuPOPBMagic1_Click(); }
void SorvaneForm::cmd_MAGIC2_Click() { MnuPOPBMagic2_Click(); }
void SorvaneForm::cmd_DELETE_Click() { MnuPOPBDelete_Click(); }
void SorvaneForm::cmd_FLAG_Click() { MnuPOPBFlag_Click(); }
void SorvaneForm::cmd_UNFLAG_Click() { MnuPOPBUnFlag_Click(); }
void SorvaneForm::cmd_ERRORE_Click() { MnuPOPBErrore_Click(); }
void SorvaneForm::cmd_HOLD_Click() { MnuPOPBHold_Click(); }
void SorvaneForm::cmd_RELEASE_Click() { MnuPOPBRelease_Click(); }

}  // namespace sorvane::form
