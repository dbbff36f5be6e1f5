// The run of one removing command of the window (Delete, Errore, Hold,
// Release): shared by queue_commands.cpp, which names the command, and
// command_journal.cpp, which hands each row's job to the action run.
#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "actions/job_actions.h"
#include "actions/job_journal.h"
#include "form/command_status.h"
#include "form/sorvane_form.h"
#include "journal/run_journal.h"

namespace sorvane::form {

// The run on one queue folder: a command on the rows of several servers
// acts on each job in its own folder and root, and each folder's jobs have
// a journal run of their own that names that folder.
struct SorvaneForm::FolderRun {
  explicit FolderRun(queue::JobFolders where) : folders(std::move(where)) {}
  const queue::JobFolders folders;  // the action run refers to them
  // Made when the folder's first job is reached, the journal opened then.
  std::optional<journal::RunJournal> journal;
  std::optional<actions::JobJournal> jobs;
  std::optional<actions::ActionRun> act;
};

struct SorvaneForm::CommandRun {
  CommandRun(std::string_view commandName, actions::JobAction jobAction, std::string recycle)
      : command(commandName), action(jobAction), recycleRoot(std::move(recycle)) {}

  // The run of `folders.QueueFolder`, made on first use. A deque: the
  // runs refer to their own members and must never move.
  FolderRun& RunFor(const queue::JobFolders& folders) {
    for (FolderRun& r : runs)
      if (r.folders.QueueFolder == folders.QueueFolder) return r;
    return runs.emplace_back(folders);
  }
  // The journal runs that wrote a line an undo can act on, in order.
  std::vector<std::string> UndoableRuns() const {
    std::vector<std::string> ids;
    for (const FolderRun& r : runs) {
      if (r.journal && undoableRuns.count(r.journal->RunId()) > 0)
        ids.push_back(r.journal->RunId());
    }
    return ids;
  }

  std::string command;  // "Hold", for the message
  actions::JobAction action;
  std::string recycleRoot;  // a Delete's recycle folder; "" for a final one
  std::deque<FolderRun> runs;
  bool wroteLine = false;  // the journal holds a line of this command
  std::set<std::string> undoableRuns;  // ... the runs with one an undo can act on
  std::vector<std::string> notes;  // "JOB: what was left alone and why"
  std::string stopped;     // why the command stopped early; "" when it did not
  CommandTally tally;      // for the status line
  std::int64_t undoableJobs = 0;  // the jobs with a line an undo can act on
};

}  // namespace sorvane::form
