// What the window says after a command (the status line), the question
// before a large Delete, and the Undo item naming what it would undo: the
// form against the fake view over a real queue drive.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "form/alert.h"
#include "form/command_status.h"
#include "form_fixture.h"
#include "journal/journal.h"
#include "platform/settings.h"
#include "site_settings.h"

namespace form_test {
namespace {

constexpr char kUndo[] = "MnuPOPBUndo";
constexpr char kRecycle[] = "[Delete]\nRecycleFolder = P:\\Recycle\n";
const std::string kDash = "\u2014";

// " — Undo (KEY)" with the Undo item's own key, whatever the inventory
// gives it.
std::string UndoHint() {
  const std::string key = sorvane::form::UndoShortcutText();
  return " " + kDash + " Undo" + (key.empty() ? "" : " (" + key + ")");
}

// JOB01 .. JOB<n> in the normal queue.
void WriteNumberedJobs(const QueueDrive& drive, int n) {
  std::vector<std::string> bases;
  for (int i = 1; i <= n; ++i) bases.push_back((i < 10 ? "JOB0" : "JOB") + std::to_string(i));
  WriteJobs(drive, QueueDrive::Queue(), bases);
}

// A start at 15:52:01 UTC that the desk reads as 22:01; any other time
// reads as a minute no caption shows.
constexpr std::int64_t kStart = 1797177121;
sorvane::form::AlertClock FixedClock() {
  return {[] { return kStart; }, [](std::int64_t t) { return t == kStart ? 22 * 60 + 1 : -1; }};
}

// ---- The line after each command ------------------------------------------------

struct CommandCase {
  const char* label;
  const char* settings;
  std::function<void(SorvaneForm&)> command;
  std::string line;  // after the command on rows 1 and 2 of three
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.label; }

class StatusAfterCommand : public FormTestWithParam<CommandCase> {};

TEST_P(StatusAfterCommand, SaysWhatWasDoneToHowMany) {
  const CommandCase& c = GetParam();
  support::ScopedSettings settings(sorvane::platform::SettingsFromText(c.settings));
  WriteNumberedJobs(drive, 3);
  Load();
  EXPECT_EQ(view.statusLine, "");
  Select(grid, {1, 1, 2, 9});

  c.command(form);

  EXPECT_EQ(view.statusLine, c.line);
  EXPECT_TRUE(view.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StatusAfterCommand,
    ::testing::Values(
        CommandCase{"Flag", "", [](SorvaneForm& f) { f.MnuPOPBFlag_Click(); }, "Flagged 2 jobs"},
        CommandCase{"UnFlag", "", [](SorvaneForm& f) { f.cmd_UNFLAG_Click(); },
                    "Unflagged 2 jobs"},
        CommandCase{"FinalDelete", "", [](SorvaneForm& f) { f.MnuPOPBDelete_Click(); },
                    "Deleted 2 jobs for good"},
        CommandCase{"RecyclingDelete", kRecycle, [](SorvaneForm& f) { f.cmd_DELETE_Click(); },
                    "Deleted 2 jobs to the recycle folder" + UndoHint()},
        CommandCase{"Errore", "", [](SorvaneForm& f) { f.MnuPOPBErrore_Click(); },
                    "Moved 2 jobs to \\Errors" + UndoHint()},
        CommandCase{"Hold", "", [](SorvaneForm& f) { f.cmd_HOLD_Click(); },
                    "Held 2 jobs" + UndoHint()},
        CommandCase{"Magic1", "", [](SorvaneForm& f) { f.cmd_MAGIC1_Click(); },
                    "Opened the data file of 2 jobs in the editor"},
        CommandCase{"Magic2", "", [](SorvaneForm& f) { f.MnuPOPBMagic2_Click(); },
                    "Opened the data and control files of 2 jobs in the editor"},
        CommandCase{"HoldThenUndo", "",
                    [](SorvaneForm& f) {
                      f.MnuPOPBHold_Click();
                      f.MnuPOPBUndo_Click();
                    },
                    "Moved back 2 jobs"}),
    [](const auto& info) { return std::string(info.param.label); });

// Release acts from the wait queue: held jobs go back.
TEST_F(FormTest, StatusAfterReleaseOfHeldJobs) {
  WriteNumberedJobs(drive, 2);
  WriteJobs(drive, QueueDrive::Wait(), {"HELD1", "HELD2", "HELD3"});
  Load();
  Select(grid, {1, 1, 2, 9});
  form.MnuPOPBHold_Click();
  ASSERT_EQ(view.statusLine, "Held 2 jobs" + UndoHint());
  form.Option3_Click(2);  // \Wait
  ASSERT_EQ(form.QueueFolder, QueueDrive::kWait);
  Select(grid, {1, 1, 5, 9});

  form.cmd_RELEASE_Click();

  EXPECT_EQ(view.statusLine, "Released 5 jobs" + UndoHint());
}

// A job gone before the Hold reached it and one whose target folder went
// away: the line counts both, names the first failure with its path, and
// still offers Undo for the job that moved.
TEST_F(FormTest, StatusNamesTheFirstFailureAndCountsTheRest) {
  form.SetCommandClock(FixedClock());
  WriteNumberedJobs(drive, 4);
  Load();
  std::filesystem::remove(drive.Native(QueueDrive::Queue() + "\\JOB02.QDF"));
  files.onRename = [&](const std::string& from, const std::string&) {
    if (from.find("JOB03.QDF") == std::string::npos) return;
    std::filesystem::rename(drive.Native(QueueDrive::Wait()), drive.Native("Elsewhere"));
  };
  Select(grid, {1, 1, 4, 9});

  form.MnuPOPBHold_Click();

  const std::string& line = view.statusLine;
  const std::string start = "Held 1 of 4 jobs; 1 already gone; 2 failed: " +
                            std::string(QueueDrive::kQueue) + "\\JOB03.QDF: ";
  EXPECT_EQ(line.substr(0, start.size()), start) << line;
  const std::string end = " (and 1 other)" + UndoHint();
  ASSERT_GE(line.size(), end.size());
  EXPECT_EQ(line.substr(line.size() - end.size()), end) << line;
  // The two that failed may have moved a file: Undo looks at them too.
  EXPECT_EQ(view.menuTexts[kUndo], "Undo Hold of 3 jobs (22:01)");
}

// ---- The question before a large Delete -------------------------------------------

struct ConfirmCase {
  const char* label;
  const char* settings;
  int jobs;
  bool asked;
};

void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.label; }

class DeleteConfirm : public FormTestWithParam<ConfirmCase> {};

// Asked exactly above the limit, never at or below it, never with 0.
TEST_P(DeleteConfirm, AskedOnlyAboveTheLimit) {
  const ConfirmCase& c = GetParam();
  support::ScopedSettings settings(sorvane::platform::SettingsFromText(c.settings));
  WriteNumberedJobs(drive, c.jobs);
  Load();
  Select(grid, {1, 1, c.jobs, 9});

  form.MnuPOPBDelete_Click();

  const std::vector<std::string> asked =
      c.asked ? std::vector<std::string>{"Delete " + std::to_string(c.jobs) + " jobs for good?"}
              : std::vector<std::string>{};
  EXPECT_EQ(view.confirms, asked);
  EXPECT_EQ(drive.List(QueueDrive::Queue()), std::vector<std::string>{});  // Yes: all gone
}

INSTANTIATE_TEST_SUITE_P(
    Limits, DeleteConfirm,
    ::testing::Values(ConfirmCase{"DefaultAtFifty", "", 50, false},
                      ConfirmCase{"DefaultAboveFifty", "", 51, true},
                      ConfirmCase{"SetAtTwo", "[Delete]\nConfirmAbove = 2\n", 2, false},
                      ConfirmCase{"SetAboveTwo", "[Delete]\nConfirmAbove = 2\n", 3, true},
                      ConfirmCase{"ZeroNeverAsks", "[Delete]\nConfirmAbove = 0\n", 60, false},
                      ConfirmCase{"BadValueKeepsTheDefault", "[Delete]\nConfirmAbove = -1\n", 51,
                                  true}),
    [](const auto& info) { return std::string(info.param.label); });

// A recycling Delete names the folder the jobs go to; No touches nothing:
// the files, the grid, the journal, Undo.
TEST_F(FormTest, NoToTheRecycleQuestionTouchesNothing) {
  support::ScopedSettings settings(sorvane::platform::SettingsFromText(
      "[Delete]\nConfirmAbove = 1\nRecycleFolder = P:\\Recycle\n"));
  WriteNumberedJobs(drive, 3);
  Load();
  const std::vector<std::string> tree = support::Tree(drive);
  const std::vector<std::string> rows = Column(grid, 1);
  Select(grid, {1, 1, 2, 9});
  view.confirmAnswer = false;

  form.MnuPOPBDelete_Click();

  EXPECT_EQ(view.confirms,
            std::vector<std::string>{"Move 2 jobs to the recycle folder P:\\Recycle?"});
  EXPECT_EQ(support::Tree(drive), tree);
  EXPECT_TRUE(files.renamed.empty());
  EXPECT_TRUE(files.deleted.empty());
  EXPECT_EQ(Column(grid, 1), rows);
  EXPECT_EQ(SelectionOf(grid), (Selection{1, 1, 2, 9}));
  EXPECT_FALSE(std::filesystem::exists(sorvane::journal::JournalFolder()));
  EXPECT_FALSE(form.UndoAvailable());
  EXPECT_EQ(view.statusLine, "Delete cancelled: no job touched");
}

// ---- The Undo item's caption -------------------------------------------------------

TEST_F(FormTest, UndoItemNamesTheCommandItsJobsAndItsStart) {
  support::ScopedSettings settings(sorvane::platform::SettingsFromText(kRecycle));
  form.SetCommandClock(FixedClock());
  WriteNumberedJobs(drive, 4);
  Load();
  EXPECT_EQ(view.menuTexts.count(kUndo), 0u);  // the inventory's "Undo" until a command
  Select(grid, {1, 1, 3, 9});

  form.MnuPOPBDelete_Click();
  EXPECT_EQ(view.menuTexts[kUndo], "Undo Delete of 3 jobs (22:01)");

  form.MnuPOPBUndo_Click();
  EXPECT_EQ(view.menuTexts[kUndo], "Undo");
  EXPECT_EQ(view.statusLine, "Moved back 3 jobs");

  // A final Delete leaves nothing to undo: plain "Undo" again.
  Select(grid, {1, 1, 1, 9});
  form.MnuPOPBHold_Click();
  EXPECT_EQ(view.menuTexts[kUndo], "Undo Hold of 1 job (22:01)");
  settings.Replace(sorvane::platform::SettingsFromText(""));
  Select(grid, {1, 1, 1, 9});
  form.MnuPOPBDelete_Click();
  EXPECT_EQ(view.menuTexts[kUndo], "Undo");
  EXPECT_FALSE(form.UndoAvailable());
}

}  // namespace
}  // namespace form_test
