// The run of one removing command of the window (Delete, Errore, Hold,
// Release) under the journal: shared by queue_commands.cpp, which handles
// the jobs, and command_journal.cpp, which writes their lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/sorvane_form.h"
#include "queue/run_journal.h"

namespace sorvane::form {

struct SorvaneForm::CommandRun {
  CommandRun(std::string_view commandName, std::string_view journalAction)
      : command(commandName), action(journalAction) {}

  const std::string& RunId() const { return journal->RunId(); }

  std::string command;  // "Hold", for the message
  std::string action;   // the journal's: "hold", "delete", "recycle", ...
  // Made when the first job is reached, the journal opened then.
  std::optional<queue::RunJournal> journal;
  std::vector<queue::JournalFile> planned;  // of the job begun last
  bool wroteLine = false;  // the journal holds a line of this run
  bool undoable = false;   // ... and one of them an undo can act on
  std::string stopped;     // why the command stopped early; "" when it did not
};

}  // namespace sorvane::form
