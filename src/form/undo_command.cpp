// Undo of the window's last removing command, from the journal's lines of
// its run.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "form/sorvane_form.h"
#include "queue/job_undo.h"
#include "queue/journal.h"
#include "queue/run_journal.h"

namespace sorvane::form {

namespace {

constexpr std::string_view kProgram = "sorvane";
// How many jobs a message names with their reasons.
constexpr std::size_t kReasonsShown = 5;

}  // namespace

namespace {

// What an undo could not move back, for its message.
struct UndoTally {
  std::size_t jobs = 0;
  std::vector<std::string> notMovedBack;  // "JOB.QDF: reason"

  void Add(const std::string& job, const queue::UndoOutcome& outcome) {
    ++jobs;
    if (outcome.status != queue::UndoStatus::kMovedBack)
      notMovedBack.push_back(job + ": " + outcome.text);
  }

  // "" when every job is back.
  std::string Message() const {
    if (notMovedBack.empty()) return "";
    std::string text = std::to_string(notMovedBack.size()) + " of " + std::to_string(jobs) +
                       (jobs == 1 ? " job" : " jobs") + " could not be moved back:";
    const std::size_t shown = std::min(notMovedBack.size(), kReasonsShown);
    for (std::size_t i = 0; i < shown; ++i) text += "\n" + notMovedBack[i];
    if (shown < notMovedBack.size())
      text += "\n(and " + std::to_string(notMovedBack.size() - shown) + " more)";
    return text;
  }
};

}  // namespace

void SorvaneForm::MnuPOPBUndo_Click() {
  if (!UndoAvailable() || scanning_) return;
  const std::string undone = undoRun_;
  queue::JournalFilter filter;
  filter.run = undone;
  const std::string folder = queue::JournalFolder();
  const queue::JournalRead read = queue::ReadJournal(folder, filter, files_);
  if (!read.listed) {
    view_.ShowMessage("Undo cannot read the journal in " + folder + ".");
    return;
  }
  const std::vector<queue::JournalEntry> entries = queue::UndoableEntries(read.entries, undone);
  if (entries.empty()) {
    SetUndoRun("");
    view_.ShowMessage("The journal in " + folder + " holds nothing to undo of the last command.");
    return;
  }
  std::string why;
  queue::JournalWriter* writer = OpenJournal(why);
  if (writer == nullptr) {
    view_.ShowMessage("Undo moved nothing: the journal cannot be opened.\n" + why);
    return;
  }
  queue::RunJournal journal(writer, std::string(kProgram), "undo", entries.front().folder);
  UndoTally tally;
  std::string stopped;
  for (const queue::JournalEntry& entry : entries) {
    if (!journal.Begin(entry.job, queue::PlannedUndoFiles(entry), why)) {
      stopped = "Undo stopped before job " + entry.job + ": the journal cannot be written.\n" + why;
      break;
    }
    const queue::UndoOutcome outcome = queue::UndoEntry(entry, files_);
    tally.Add(entry.job, outcome);
    if (!journal.Record(entry.job, outcome.files, queue::OutcomeOfUndo(outcome), why, undone)) {
      stopped = "Undo stopped after job " + entry.job +
                ": its journal line cannot be written.\n" + why;
      break;
    }
  }
  // A stopped undo may be given again: what it moved back is then "gone".
  if (stopped.empty()) SetUndoRun("");
  LoadQueue();
  std::string message = tally.Message();
  if (!stopped.empty()) message = message.empty() ? stopped : stopped + "\n\n" + message;
  if (!message.empty()) view_.ShowMessage(message);
}

}  // namespace sorvane::form
