// sorvane-queue and a journal whose lines cannot be written (a journal file
// at the largest size the run may write, under prlimit --fsize): a required
// journal leaves the first job untouched and stops the run;
// --journal-optional warns once and goes on. (A link to /dev/full, the
// obvious way, is refused when the journal opens: links are never followed
// at a journal's name.)
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/user_state.h"
#include "queue_journal_fixture.h"

namespace {

using support::QueueDrive;

// The size limit the runs get: larger than what they print, and the size
// of the journal file they find, so that every line they append fails.
constexpr std::size_t kLimit = 65536;

class SorvaneQueueJournalFull : public tools_test::QueueJournalTest {
 protected:
  // Today's journal file (UTC date) filled with blank lines, which a reader
  // passes over, up to kLimit: it opens, and every append fails (EFBIG).
  void FullJournal() {
    char date[16];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(date, sizeof date, "%Y-%m-%d", &utc);
    const std::string folder = state_.Root() + "/sorvane/journal";
    state_.MakeDir("sorvane/journal");
    const std::string file = folder + "/" + sorvane::platform::MachineName() + "-" + date + ".jsonl";
    std::string blanks;
    for (std::size_t i = 0; i < kLimit / 2; ++i) blanks += "\r\n";
    state_.Write("sorvane/journal/" + file.substr(folder.size() + 1), blanks);
  }
  // sorvane-queue run under the size limit; a write past it fails instead
  // of ending the process (SIGXFSZ, ignored here, stays ignored in it).
  scan_test::RunResult Limited(std::vector<std::string> args) {
    args.insert(args.begin(), {"--fsize=" + std::to_string(kLimit), SORVANE_QUEUE_BIN});
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old);
    const scan_test::RunResult r = scan_test::RunTool("/usr/bin/prlimit", args, drive_.Root());
    ::sigaction(SIGXFSZ, &old, nullptr);
    return r;
  }
};

TEST_F(SorvaneQueueJournalFull, ALineThatCannotBeWrittenStopsBeforeTheJob) {
  FullJournal();
  Job("Mercury/Queue", "A");
  Job("Mercury/Queue", "B");
  for (const std::string action : {"hold", "delete"}) {
    SCOPED_TRACE(action);
    const scan_test::RunResult r = Limited({action, "--all", QueueDrive::kQueue});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("sorvane-queue: the journal cannot be written: "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("; stopped before the next job\n"), std::string::npos) << r.err;
    EXPECT_EQ(drive_.List("Mercury/Queue"),
              (std::vector<std::string>{"A.QCF", "A.QDF", "B.QCF", "B.QDF"}));
  }
  const scan_test::RunResult r =
      Limited({"hold", "--all", "--journal-optional", QueueDrive::kQueue});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(drive_.List("Mercury/Queue/Wait"), (std::vector<std::string>{"a.qdf", "b.qdf"}));
  std::size_t warnings = 0;
  for (const std::string& line : scan_test::Lines(r.err))
    warnings += line.find("going on without it") != std::string::npos;
  EXPECT_EQ(warnings, 1u) << r.err;
}

}  // namespace
