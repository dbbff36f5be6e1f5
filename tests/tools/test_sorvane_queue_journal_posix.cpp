// sorvane-queue and a journal whose lines cannot be written (a journal file
// that is /dev/full): a required journal leaves the first job untouched and
// stops the run; --journal-optional warns once and goes on.
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/user_state.h"
#include "queue_journal_fixture.h"

namespace {

using support::QueueDrive;

class SorvaneQueueJournalFull : public tools_test::QueueJournalTest {
 protected:
  // Today's journal file (UTC date) made a link to /dev/full: it opens,
  // and every write fails with ENOSPC.
  void FullJournal() {
    char date[16];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(date, sizeof date, "%Y-%m-%d", &utc);
    const std::string folder = state_.Root() + "/sorvane/journal";
    state_.MakeDir("sorvane/journal");
    const std::string file = folder + "/" + sorvane::platform::MachineName() + "-" + date + ".jsonl";
    ASSERT_EQ(::symlink("/dev/full", file.c_str()), 0);
  }
};

TEST_F(SorvaneQueueJournalFull, ALineThatCannotBeWrittenStopsBeforeTheJob) {
  FullJournal();
  Job("Mercury/Queue", "A");
  Job("Mercury/Queue", "B");
  for (const std::string action : {"hold", "delete"}) {
    SCOPED_TRACE(action);
    const scan_test::RunResult r = Queue({action, "--all", QueueDrive::kQueue});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("sorvane-queue: the journal cannot be written: "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("; stopped before the next job\n"), std::string::npos) << r.err;
    EXPECT_EQ(drive_.List("Mercury/Queue"),
              (std::vector<std::string>{"A.QCF", "A.QDF", "B.QCF", "B.QDF"}));
  }
  const scan_test::RunResult r =
      Queue({"hold", "--all", "--journal-optional", QueueDrive::kQueue});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(drive_.List("Mercury/Queue/Wait"), (std::vector<std::string>{"a.qdf", "b.qdf"}));
  std::size_t warnings = 0;
  for (const std::string& line : scan_test::Lines(r.err))
    warnings += line.find("going on without it") != std::string::npos;
  EXPECT_EQ(warnings, 1u) << r.err;
}

}  // namespace
