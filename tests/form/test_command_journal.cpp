// The journal of the window's removing commands and Undo of the last one:
// one line before and one after each job, the command stopped before its
// next job when the journal cannot be written (rows not handled left
// selected, a message shown), Delete into the recycle folder when one is
// set, and Undo bringing back what the last command moved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "platform/settings.h"
#include "platform/user_state.h"
#include "journal/journal.h"
#include "site_settings.h"

namespace form_test {
namespace {

namespace q = sorvane::queue;
namespace jr = sorvane::journal;

using Handler = void (SorvaneForm::*)();

constexpr char kUndo[] = "MnuPOPBUndo";

std::string Q(const std::string& name) { return std::string(QueueDrive::kQueue) + "\\" + name; }
std::string W(const std::string& name) { return std::string(QueueDrive::kWait) + "\\" + name; }

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// JOB1 .. JOB<n> in the normal queue, each with a control file naming
// QIF<i>.QIF and that QIF file.
void WriteJobsWithQif(const QueueDrive& drive, int n) {
  for (int i = 1; i <= n; ++i) {
    JobSpec job = Job("JOB" + std::to_string(i));
    job.subject = "Subject " + std::to_string(i);
    job.qif = "QIF" + std::to_string(i) + ".QIF";
    WriteJob(drive, job);
    drive.Write(QueueDrive::Queue() + "\\" + job.qif, "qif " + std::to_string(i));
  }
}

// The journal the form writes to, every line of it read back.
std::vector<jr::JournalEntry> Journal(const jr::JournalFilter& filter = {}) {
  const jr::JournalRead read =
      jr::ReadJournal(jr::JournalFolder(), filter, sorvane::platform::RealFileServices());
  EXPECT_TRUE(read.listed);
  EXPECT_EQ(read.skipped, std::vector<std::string>{});
  return read.entries;
}

using CommandJournal = FormTest;

// Hold of rows 2 to 4: per job a "started" line naming where its data file
// is meant to go, written before the file moves, then the "done" line with
// where it went; one run, the window's user, machine, program and folder.
TEST_F(CommandJournal, HoldOfThreeRowsWritesTwoLinesPerJob) {
  WriteJobsWithQif(drive, 5);
  Load();
  std::vector<std::string> sizes;
  for (const char* name : {"JOB2.QDF", "JOB3.QDF", "JOB4.QDF"})
    sizes.push_back(std::to_string(drive.Read(QueueFile(name)).size()));
  // When a file is about to move, the journal's last line names its job as
  // started.
  std::vector<std::string> lastLineAtRename;
  files.onRename = [&](const std::string& from, const std::string&) {
    const std::vector<jr::JournalEntry> lines = Journal();
    lastLineAtRename.push_back(lines.empty() ? "none"
                                             : lines.back().job + " " + lines.back().outcome +
                                                   " for " + from);
  };
  Select(grid, {4, 3, 2, 1});

  form.MnuPOPBHold_Click();

  EXPECT_EQ(lastLineAtRename, (std::vector<std::string>{"JOB2.QDF started for " + Q("JOB2.QDF"),
                                                        "JOB3.QDF started for " + Q("JOB3.QDF"),
                                                        "JOB4.QDF started for " + Q("JOB4.QDF")}));
  const std::vector<jr::JournalEntry> lines = Journal();
  ASSERT_EQ(lines.size(), 6u);
  const std::string run = lines.front().run;
  EXPECT_FALSE(run.empty());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    const jr::JournalEntry& line = lines[i];
    const std::string job = "JOB" + std::to_string(2 + i / 2) + ".QDF";
    EXPECT_EQ(line.run, run);
    EXPECT_EQ(line.user, sorvane::platform::UserName());
    EXPECT_EQ(line.machine, sorvane::platform::MachineName());
    EXPECT_EQ(line.program, "sorvane");
    EXPECT_EQ(line.action, "hold");
    EXPECT_EQ(line.folder, QueueDrive::kQueue);
    EXPECT_EQ(line.job, job);
    EXPECT_EQ(line.outcome, i % 2 == 0 ? "started" : "done");
    EXPECT_EQ(line.undoes, "");
    ASSERT_EQ(line.files.size(), 1u);
    EXPECT_EQ(line.files[0].role, "data");
    EXPECT_EQ(line.files[0].from, Q(job));
    EXPECT_EQ(line.files[0].to, W(Lower(job)));
    EXPECT_EQ(std::to_string(line.files[0].size), sizes[i / 2]);
    EXPECT_GT(line.files[0].lastWrite, 0);
  }
  EXPECT_EQ(drive.List(QueueDrive::Wait()),
            (std::vector<std::string>{"job2.qdf", "job3.qdf", "job4.qdf"}));

  // The next command is a run of its own.
  Select(grid, {1, 1, 1, 1});
  form.MnuPOPBErrore_Click();
  const std::vector<jr::JournalEntry> after = Journal();
  ASSERT_EQ(after.size(), 8u);
  EXPECT_EQ(after[7].action, "error");
  EXPECT_EQ(after[7].job, "JOB1.QDF");
  EXPECT_EQ(after[6].run, after[7].run);
  EXPECT_NE(after[7].run, run);
  EXPECT_TRUE(view.messages.empty());
}

struct BlockedCase {
  const char* name;
  Handler handler;
  const char* command;  // as the message names it
  bool recycle;         // a recycle folder set
};
void PrintTo(const BlockedCase& c, std::ostream* os) { *os << c.name; }

const BlockedCase kBlockedCases[] = {
    {"Delete", &SorvaneForm::MnuPOPBDelete_Click, "Delete", false},
    {"Delete_to_recycle", &SorvaneForm::MnuPOPBDelete_Click, "Delete", true},
    {"Errore", &SorvaneForm::MnuPOPBErrore_Click, "Errore", false},
    {"Hold", &SorvaneForm::MnuPOPBHold_Click, "Hold", false},
    {"Release", &SorvaneForm::MnuPOPBRelease_Click, "Release", false},
};

using JournalBlocked = FormTestWithParam<BlockedCase>;

// A file where the state folder should be: the journal cannot be opened,
// so the command touches no job, leaves the grid and its selection as they
// were and says why. Once the folder can be made, the same command works.
TEST_P(JournalBlocked, StopsBeforeTheFirstJob) {
  const BlockedCase& c = GetParam();
  support::ScopedSettings settings(sorvane::platform::SettingsFromText(
      c.recycle ? "[Delete]\nRecycleFolder = P:\\Recycle\n" : ""));
  WriteJobsWithQif(drive, 5);
  WriteJobs(drive, QueueDrive::Wait(), {"WJ1", "WJ2", "WJ3"});
  Load();
  form.Option3_Click(2);  // the wait queue: every command moves or deletes
  journalHome.folder.Write("sorvane", "a file in the way");
  const std::vector<std::string> tree = support::Tree(drive);
  Select(grid, {3, 4, 2, 1});

  (form.*c.handler)();

  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"WJ1.QDF", "WJ2.QDF", "WJ3.QDF"}));
  EXPECT_EQ(SelectionOf(grid), (Selection{2, 1, 3, 4}));
  EXPECT_EQ(support::Tree(drive), tree);
  EXPECT_TRUE(files.deleted.empty());
  EXPECT_TRUE(files.renamed.empty());
  ASSERT_EQ(view.messages.size(), 1u);
  const std::string& message = view.messages[0];
  EXPECT_EQ(message.rfind(std::string(c.command) + " stopped before job WJ2.QDF: the journal", 0),
            0u)
      << message;
  EXPECT_NE(message.find("sorvane"), std::string::npos) << message;  // the path it tried
  EXPECT_FALSE(form.UndoAvailable());

  std::filesystem::remove(journalHome.folder.Native("sorvane"));
  (form.*c.handler)();
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"WJ1.QDF"}));
  EXPECT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(Journal().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Commands, JournalBlocked, ::testing::ValuesIn(kBlockedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With a recycle folder set, Delete moves each job's three files into the
// run's folder there and deletes nothing; Undo puts them back, the grid
// shows the jobs again after a fresh scan, and Undo is spent.
TEST_F(CommandJournal, RecycleThenUndoBringsTheJobsBack) {
  support::ScopedSettings settings(
      sorvane::platform::SettingsFromText("[Delete]\nRecycleFolder = P:\\Recycle\n"));
  WriteJobsWithQif(drive, 5);
  Load();
  const std::vector<std::string> queue = drive.List(QueueDrive::Queue());
  Select(grid, {2, 1, 3, 9});

  form.MnuPOPBDelete_Click();

  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"JOB1.QDF", "JOB4.QDF", "JOB5.QDF"}));
  EXPECT_TRUE(files.deleted.empty());
  const std::vector<jr::JournalEntry> lines = Journal();
  ASSERT_EQ(lines.size(), 4u);
  const std::string run = lines.back().run;
  EXPECT_EQ(lines.back().action, "recycle");
  EXPECT_EQ(lines.back().outcome, "done");
  const std::string runFolder = "Recycle/" + run.substr(0, 4) + "-" + run.substr(4, 2) + "-" +
                                run.substr(6, 2) + "/" + run;
  EXPECT_EQ(drive.List(runFolder), (std::vector<std::string>{"JOB2.QCF", "JOB2.QDF", "JOB3.QCF",
                                                             "JOB3.QDF", "QIF2.QIF", "QIF3.QIF"}));
  EXPECT_FALSE(drive.Exists(QueueFile("JOB2.QDF")));
  EXPECT_TRUE(form.UndoAvailable());
  EXPECT_EQ(view.menuEnabled[kUndo], true);
  const int listings = files.Listings();

  ASSERT_TRUE(form.Click(kUndo));

  EXPECT_EQ(drive.List(QueueDrive::Queue()), queue);
  EXPECT_EQ(drive.List(runFolder), std::vector<std::string>{});
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"JOB1.QDF", "JOB2.QDF", "JOB3.QDF",
                                                       "JOB4.QDF", "JOB5.QDF"}));
  EXPECT_EQ(Column(grid, 2), (std::vector<std::string>{"QIF1.QIF", "QIF2.QIF", "QIF3.QIF",
                                                       "QIF4.QIF", "QIF5.QIF"}));
  EXPECT_GT(files.Listings(), listings);  // a fresh scan
  EXPECT_TRUE(view.messages.empty());
  EXPECT_FALSE(form.UndoAvailable());
  EXPECT_EQ(view.menuEnabled[kUndo], false);
  jr::JournalFilter undoLines;
  undoLines.action = "undo";
  const std::vector<jr::JournalEntry> undo = Journal(undoLines);
  // The last job first, as an undo runs the command backwards: a line
  // before each job is moved back, then its outcome.
  std::vector<std::string> outcomes;
  for (const jr::JournalEntry& line : undo) {
    EXPECT_EQ(line.run, undo.front().run);
    EXPECT_NE(line.run, run);
    EXPECT_EQ(line.program, "sorvane");
    EXPECT_EQ(line.folder, QueueDrive::kQueue);
    outcomes.push_back(line.job + " " + line.outcome +
                       (line.undoes == run ? " [undoes the run]" : ""));
  }
  EXPECT_EQ(outcomes, (std::vector<std::string>{
                          "JOB3.QDF started", "JOB3.QDF moved back [undoes the run]",
                          "JOB2.QDF started", "JOB2.QDF moved back [undoes the run]"}));
  ASSERT_EQ(undo.size(), 4u);
  EXPECT_EQ(undo[1].files.size(), 3u);  // data, control and QIF file

  // Spent: a second Undo does nothing at all.
  const std::vector<std::string> before = Snapshot(*this);
  ASSERT_TRUE(form.Click(kUndo));
  EXPECT_EQ(Snapshot(*this), before);
}

// A held file changed in the wait queue since is not moved back; the
// message counts and names it, and the grid shows the job that came back.
TEST_F(CommandJournal, UndoSaysWhichJobsCouldNotBeMovedBack) {
  WriteJobsWithQif(drive, 4);
  Load();
  Select(grid, {2, 1, 3, 1});
  form.MnuPOPBHold_Click();
  drive.Write(QueueDrive::Wait() + "\\job3.qdf", "rewritten meanwhile, longer than before....");

  form.MnuPOPBUndo_Click();

  EXPECT_EQ(Column(grid, 1),
            (std::vector<std::string>{"JOB1.QDF", "JOB2.QDF", "JOB4.QDF"}));
  EXPECT_EQ(drive.List(QueueDrive::Wait()), (std::vector<std::string>{"job3.qdf"}));
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0], "1 of 2 jobs could not be moved back:\nJOB3.QDF: changed since");
  EXPECT_FALSE(form.UndoAvailable());
}

// Undo follows the window's last command that handled a job: greyed at
// first and doing nothing, enabled by a Hold, greyed again by a final
// Delete (which cannot be undone), left alone by a command on no job.
TEST_F(CommandJournal, UndoIsEnabledOnlyAfterAnUndoableCommand) {
  ASSERT_NE(sorvane::form::FindMenu(kUndo), nullptr);
  EXPECT_FALSE(sorvane::form::FindMenu(kUndo)->enabled);
  WriteJobsWithQif(drive, 4);
  Load();
  EXPECT_FALSE(form.UndoAvailable());
  const std::vector<std::string> before = Snapshot(*this);
  ASSERT_TRUE(form.Click(kUndo));
  EXPECT_EQ(Snapshot(*this), before);
  EXPECT_EQ(view.menuEnabled.count(kUndo), 0u);

  Select(grid, {1, 1, 1, 1});
  form.MnuPOPBHold_Click();
  EXPECT_TRUE(form.UndoAvailable());
  EXPECT_EQ(view.menuEnabled[kUndo], true);

  Select(grid, {0, 1, 0, 3});  // the header row: no job
  form.MnuPOPBRelease_Click();
  EXPECT_TRUE(form.UndoAvailable());

  Select(grid, {1, 1, 1, 1});
  form.MnuPOPBDelete_Click();
  EXPECT_FALSE(form.UndoAvailable());
  EXPECT_EQ(view.menuEnabled[kUndo], false);
  EXPECT_TRUE(view.messages.empty());
}

}  // namespace
}  // namespace form_test
