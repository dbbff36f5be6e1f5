// The run of one removing command of the window (Delete, Errore, Hold,
// Release): shared by queue_commands.cpp, which names the command, and
// command_journal.cpp, which hands each row's job to the action run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/job_actions.h"
#include "actions/job_journal.h"
#include "form/sorvane_form.h"
#include "journal/run_journal.h"

namespace sorvane::form {

struct SorvaneForm::CommandRun {
  CommandRun(std::string_view commandName, actions::JobAction jobAction, queue::JobFolders where,
             std::string recycle)
      : command(commandName), action(jobAction), folders(std::move(where)),
        recycleRoot(std::move(recycle)) {}

  std::string command;  // "Hold", for the message
  actions::JobAction action;
  const queue::JobFolders folders;  // the action run refers to them
  std::string recycleRoot;  // a Delete's recycle folder; "" for a final one
  // Made when the first job is reached, the journal opened then.
  std::optional<journal::RunJournal> journal;
  std::optional<actions::JobJournal> jobs;
  std::optional<actions::ActionRun> act;
  bool wroteLine = false;  // the journal holds a line of this run
  bool undoable = false;   // ... and one of them an undo can act on
  std::vector<std::string> notes;  // "JOB: what was left alone and why"
  std::string stopped;     // why the command stopped early; "" when it did not
};

}  // namespace sorvane::form
