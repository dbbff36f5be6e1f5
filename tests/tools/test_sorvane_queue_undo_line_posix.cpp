// sorvane-queue undo says first what it undoes in the words of the window's
// Undo item ("Undo Hold of 3 jobs (15:52)"), read from the journal's lines
// of the run: its command, its jobs, its start in local time (the tests'
// zone is fixed to UTC, so the start is the run id's time).
#include <gtest/gtest.h>

#include <string>

#include "environment.h"
#include "journal/journal.h"
#include "queue_journal_fixture.h"

namespace {

using tools_test::QueueJournalTest;

constexpr char kQueue[] = "P:\\Mercury\\Queue";

class UndoLine : public QueueJournalTest {
 protected:
  support::ScopedVariable zone_{"TZ", "UTC"};
};

// "20261213T155201Z-1a2b3c4d" -> "15:52".
std::string StartOf(const std::string& run) { return run.substr(9, 2) + ":" + run.substr(11, 2); }

TEST_F(UndoLine, LastNamesTheRunBeforeItActsAlsoDry) {
  for (const char* base : {"A", "B", "C"}) Job("Mercury/Queue", base);
  const std::string run = RunIdOf(Queue({"hold", "--all", kQueue}).err);
  ASSERT_FALSE(run.empty());
  const std::string line = "sorvane-queue: Undo Hold of 3 jobs (" + StartOf(run) + ")\n";

  const scan_test::RunResult dry = Queue({"undo", "--last", "--dry-run"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  const std::size_t named = dry.err.find(line);
  EXPECT_NE(named, std::string::npos) << dry.err;
  EXPECT_LT(named, dry.err.find("would undo run " + run)) << dry.err;
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/Wait/a.qdf") ||
              drive_.Exists("Mercury/Queue/Wait/A.QDF"));

  const scan_test::RunResult undo = Queue({"undo", "--last"});
  EXPECT_EQ(undo.exitCode, 0) << undo.err;
  EXPECT_EQ(undo.err.find(line), named) << undo.err;  // the first line after the same notes
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/A.QDF"));
}

// A recycling delete is the window's Delete; one job is "1 job".
TEST_F(UndoLine, ARecycleIsADelete) {
  Recycling();
  Job("Mercury/Queue", "A");
  const std::string run = RunIdOf(Queue({"delete", "--all", kQueue}).err);
  ASSERT_FALSE(run.empty());

  const scan_test::RunResult undo = Queue({"undo", run});

  EXPECT_EQ(undo.exitCode, 0) << undo.err;
  EXPECT_NE(undo.err.find("sorvane-queue: Undo Delete of 1 job (" + StartOf(run) + ")\n"),
            std::string::npos)
      << undo.err;
}

// The start is the time of the run's first line, not the time in its id
// (which anybody writing a line chooses alike).
TEST_F(UndoLine, TheStartIsTheFirstLinesTime) {
  sorvane::journal::JournalEntry e;
  e.time = "2026-12-13T09:05:00.000Z";
  e.run = "20261213T155201Z-0badf00d";
  e.user = sorvane::platform::UserName();
  e.machine = sorvane::platform::MachineName();
  e.program = "sorvane-queue";
  e.action = "hold";
  e.folder = kQueue;
  e.job = "GONE01.QDF";
  e.files = {{"data", std::string(kQueue) + "\\GONE01.QDF",
              std::string(kQueue) + "\\Wait\\GONE01.QDF", -1, -1}};
  e.outcome = "done";
  state_.Write("sorvane/journal/X-2026-12-13.jsonl", sorvane::journal::JournalLine(e));

  const scan_test::RunResult undo = Queue({"undo", e.run, "--dry-run"});

  EXPECT_NE(undo.err.find("sorvane-queue: Undo Hold of 1 job (09:05)\n"), std::string::npos)
      << undo.err;
}

}  // namespace
