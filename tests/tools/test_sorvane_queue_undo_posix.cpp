// sorvane-queue undo against a journal folder someone else can write to:
// forged lines move nothing outside the run's folders and do not stand in
// for the user's own run; an undo names its run first, finishes a stopped
// undo, does not repeat a finished one, and takes a torn last line calmly.
#include <gtest/gtest.h>

#include <string>

#include "journal/journal.h"
#include "queue_journal_fixture.h"

namespace {

using tools_test::QueueJournalTest;

constexpr char kQueue[] = "P:\\Mercury\\Queue";

// A line in the user's names, as anybody can write it into the folder.
sorvane::journal::JournalEntry Forged(const std::string& run, const std::string& time,
                                    const std::string& from, const std::string& to) {
  sorvane::journal::JournalEntry e;
  e.time = time;
  e.run = run;
  e.user = sorvane::platform::UserName();
  e.machine = sorvane::platform::MachineName();
  e.program = "sorvane-queue";
  e.action = "hold";
  e.folder = kQueue;
  e.job = "INJECT01.QDF";
  e.files = {{"data", from, to, -1, -1}};
  e.outcome = "done";
  return e;
}

TEST_F(QueueJournalTest, UndoLastTakesTheUsersSealedRunNotAForgedNewerOne) {
  Job("Mercury/Queue", "A");
  drive_.Write("Elsewhere/secret.txt", "secret");
  const std::string run = RunIdOf(Queue({"hold", "--all", kQueue}).err);
  ASSERT_FALSE(run.empty());
  const std::string outside = "P:\\Elsewhere\\secret.txt";
  // A run of the future in this user's names, and a line of the real run
  // that would bring an outside file into the queue.
  state_.Write("sorvane/journal/EVIL-2099-01-01.jsonl",
               sorvane::journal::JournalLine(Forged("20990101T000000Z-0badf00d",
                                                  "2099-01-01T00:00:00.000Z",
                                                  std::string(kQueue) + "\\INJECT01.QDF", outside)) +
                   sorvane::journal::JournalLine(Forged(run, "2099-01-01T00:00:00.000Z",
                                                      std::string(kQueue) + "\\INJECT01.QDF",
                                                      outside)));
  const scan_test::RunResult undo = Queue({"undo", "--last"});
  EXPECT_EQ(undo.exitCode, 0) << undo.err;
  EXPECT_NE(undo.err.find("undoing run " + run + ": hold of 1 job in "), std::string::npos)
      << undo.err;
  EXPECT_NE(undo.err.find("not sealed with your journal key"), std::string::npos) << undo.err;
  EXPECT_EQ(drive_.Read("Elsewhere/secret.txt"), "secret");
  EXPECT_FALSE(drive_.Exists("Mercury/Queue/INJECT01.QDF"));
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/A.QDF"));

  // Again: already undone, nothing moves.
  const scan_test::RunResult again = Queue({"undo", run});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.err.find("run " + run + " already undone by "), std::string::npos) << again.err;
  EXPECT_EQ(again.out, "");
}

// A forged line of an unsealed run, named by the user: the outside path is
// refused and named.
TEST_F(QueueJournalTest, UndoRefusesAPathOutsideTheRunsFolders) {
  drive_.Write("Elsewhere/secret.txt", "secret");
  const std::string run = "20261213T155201Z-0badf00d";
  state_.Write("sorvane/journal/EVIL-2026-12-13.jsonl",
               sorvane::journal::JournalLine(Forged(run, "2026-12-13T15:52:01.000Z",
                                                  std::string(kQueue) + "\\INJECT01.QDF",
                                                  "P:\\Elsewhere\\secret.txt")));
  const scan_test::RunResult undo = Queue({"undo", run});
  EXPECT_EQ(undo.exitCode, 1) << undo.err;
  EXPECT_NE(undo.out.find("refused: P:\\Elsewhere\\secret.txt is outside the run's folders"),
            std::string::npos)
      << undo.out;
  EXPECT_EQ(drive_.Read("Elsewhere/secret.txt"), "secret");
  EXPECT_FALSE(drive_.Exists("Mercury/Queue/INJECT01.QDF"));
}

// A writer killed in mid-line leaves a torn last line: a note, not a fault.
TEST_F(QueueJournalTest, ATornLastLineIsANoteAndTheUndoSucceeds) {
  Job("Mercury/Queue", "A");
  const std::string run = RunIdOf(Queue({"hold", "--all", kQueue}).err);
  ASSERT_FALSE(run.empty());
  const std::string torn = sorvane::journal::JournalLine(
      Forged(run, "2026-12-13T15:52:01.000Z", "P:\\x", "P:\\y"));
  state_.Write("sorvane/journal/TORN-2026-12-13.jsonl", torn.substr(0, torn.size() / 2));
  const scan_test::RunResult undo = Queue({"undo", run});
  EXPECT_EQ(undo.exitCode, 0) << undo.err;
  EXPECT_NE(undo.err.find("note: "), std::string::npos) << undo.err;
  EXPECT_NE(undo.err.find("TORN-2026-12-13.jsonl:1: torn or malformed line skipped (the last"),
            std::string::npos)
      << undo.err;
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/A.QDF"));
}

}  // namespace
