// The status line after a command, from its tally: a table of the commands
// and of the ways they come out.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "form/command_status.h"

namespace {

using sorvane::form::CommandKind;
using sorvane::form::CommandStatusLine;
using sorvane::form::CommandTally;

// One row of the table: `label` names the test instance, and a non-empty `shortcut` is shown in
// parentheses after "Undo" only when the tally is undoable.
struct StatusCase {
  const char* label;
  CommandTally tally;
  const char* shortcut;
  std::string line;
};

// Makes gtest print a case by its label.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.label; }

// A tally with only the command, the jobs selected and the jobs done set; the other fields keep
// their defaults.
CommandTally Tally(CommandKind kind, std::int64_t jobs, std::int64_t done) {
  CommandTally t;
  t.kind = kind;
  t.jobs = jobs;
  t.done = done;
  return t;
}

// A recycled Delete is also marked undoable, which gives it the "to the recycle folder ... Undo"
// ending, while a plain Delete reads "for good" with no Undo.
CommandTally Recycled(CommandTally t) {
  t.recycled = true;
  t.undoable = true;
  return t;
}

CommandTally Undoable(CommandTally t) {
  t.undoable = true;
  return t;
}

// Only the first failure's text appears in the line; the rest are counted: 2 failed gives "(and 1
// other)", 4 gives "(and 3 others)", 1 gives no parenthesis.
CommandTally Failing(CommandTally t, std::int64_t failed, std::string first) {
  t.failed = failed;
  t.firstFailure = std::move(first);
  return t;
}

// Jobs already gone are counted apart from failures ("1 already gone") and are not among those
// done, so 2 of 3 are done with 1 gone.
CommandTally Gone(CommandTally t, std::int64_t gone) {
  t.gone = gone;
  return t;
}

// The jobs not reached are those neither done nor failed: 10 jobs, 3 done and 1 failed give
// "stopped before the other 6".
CommandTally Stopped(CommandTally t) {
  t.stopped = true;
  return t;
}

class StatusLine : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusLine, SaysWhatTheCommandDid) {
  const StatusCase& c = GetParam();
  EXPECT_EQ(CommandStatusLine(c.tally, c.shortcut), c.line);
}

// The em dash sets the Undo part apart from the count.
const std::string kDash = "\u2014";
const char* const kLocked = "P:\\Mercury\\Queue\\ABCD.QDF: in use";

// Flag has a shortcut but no Undo because it is not undoable; a single job reads "job" even as "0
// of 1 job"; zero jobs gives "Hold: no job selected", or "Nothing to undo" for Undo.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusLine,
    ::testing::Values(
        StatusCase{"RecycledDelete", Recycled(Tally(CommandKind::kDelete, 300, 300)), "Ctrl+Z",
                   "Deleted 300 jobs to the recycle folder " + kDash + " Undo (Ctrl+Z)"},
        StatusCase{"FinalDeleteHasNoUndo", Tally(CommandKind::kDelete, 3, 3), "Ctrl+Z",
                   "Deleted 3 jobs for good"},
        StatusCase{"UndoWithoutShortcut", Undoable(Tally(CommandKind::kHold, 2, 2)), "",
                   "Held 2 jobs " + kDash + " Undo"},
        StatusCase{"OneJob", Undoable(Tally(CommandKind::kRelease, 1, 1)), "Ctrl+Z",
                   "Released 1 job " + kDash + " Undo (Ctrl+Z)"},
        StatusCase{"Errore", Tally(CommandKind::kErrore, 4, 4), "", "Moved 4 jobs to \\Errors"},
        StatusCase{"FailuresNameTheFirstAndCountTheOthers",
                   Undoable(Failing(Tally(CommandKind::kHold, 300, 298), 2, kLocked)), "Ctrl+Z",
                   "Held 298 of 300 jobs; 2 failed: P:\\Mercury\\Queue\\ABCD.QDF: in use (and 1 "
                   "other) " + kDash + " Undo (Ctrl+Z)"},
        StatusCase{"ManyOthers", Failing(Tally(CommandKind::kRelease, 9, 5), 4, kLocked), "",
                   "Released 5 of 9 jobs; 4 failed: P:\\Mercury\\Queue\\ABCD.QDF: in use (and 3 "
                   "others)"},
        StatusCase{"OneFailureAlone", Failing(Tally(CommandKind::kErrore, 1, 0), 1, kLocked), "",
                   "Moved 0 of 1 job to \\Errors; 1 failed: P:\\Mercury\\Queue\\ABCD.QDF: in use"},
        StatusCase{"GoneIsNotAFailure", Gone(Tally(CommandKind::kDelete, 3, 2), 1), "",
                   "Deleted 2 of 3 jobs for good; 1 already gone"},
        StatusCase{"StoppedCountsTheJobsNotReached",
                   Stopped(Failing(Tally(CommandKind::kHold, 10, 3), 1, kLocked)), "",
                   "Held 3 of 10 jobs; 1 failed: P:\\Mercury\\Queue\\ABCD.QDF: in use; stopped "
                   "before the other 6"},
        StatusCase{"Flag", Tally(CommandKind::kFlag, 5, 5), "Ctrl+Z", "Flagged 5 jobs"},
        StatusCase{"UnFlag", Tally(CommandKind::kUnFlag, 1, 1), "", "Unflagged 1 job"},
        StatusCase{"Magic1", Tally(CommandKind::kMagic1, 2, 2), "",
                   "Opened the data file of 2 jobs in the editor"},
        StatusCase{"Magic2Failing",
                   Failing(Tally(CommandKind::kMagic2, 2, 1), 1, "P:\\Q\\A.QDF: no editor"), "",
                   "Opened the data and control files of 1 of 2 jobs in the editor; 1 failed: "
                   "P:\\Q\\A.QDF: no editor"},
        StatusCase{"Magic3", Tally(CommandKind::kMagic3, 1, 1), "",
                   "Opened the QIF files of 1 job in the editor"},
        StatusCase{"Undo", Tally(CommandKind::kUndo, 300, 300), "", "Moved back 300 jobs"},
        StatusCase{"UndoFailing",
                   Gone(Failing(Tally(CommandKind::kUndo, 5, 3), 1, "A.QDF: changed since"), 1),
                   "", "Moved back 3 of 5 jobs; 1 already gone; 1 failed: A.QDF: changed since"},
        StatusCase{"NothingSelected", Tally(CommandKind::kHold, 0, 0), "", "Hold: no job selected"},
        StatusCase{"NothingToUndo", Tally(CommandKind::kUndo, 0, 0), "", "Nothing to undo"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
