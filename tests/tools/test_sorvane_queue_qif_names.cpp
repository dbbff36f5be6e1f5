// sorvane-queue delete when a control file is hostile: a "DI: " line that
// names another job's data or control file, or a path out of the folder.
// The file named is never touched, the job is still deleted, and the
// report says both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "queue_journal_fixture.h"

namespace tools_test {
namespace {

struct QifCase {
  const char* label;
  const char* qif;  // what AB's control file names
  const char* why;
};

const QifCase kCases[] = {
    {"AnotherJobsDataFile", "VICTIM01.QDF", "it names a data or control file"},
    {"AnotherJobsControlFile", "VICTIM01.QCF", "it names a data or control file"},
    {"OutOfTheFolder", "..\\OUT.QIF", "it leaves the queue folder"},
};

class QifNames : public QueueJournalTest, public ::testing::WithParamInterface<std::tuple<QifCase, bool>> {};

TEST_P(QifNames, AreLeftAloneAndNamedWhileTheJobGoes) {
  const auto& [c, recycle] = GetParam();
  if (recycle) Recycling();
  Job("Mercury/Queue", "VICTIM01");
  drive_.Write("Mercury/OUT.QIF", "outside");
  drive_.Write("Mercury/Queue/AB.QDF", "Subject: AB\r\n\r\nbody\r\n");
  drive_.Write("Mercury/Queue/AB.QCF", std::string("JOB1 CONTROL LINE: 0 READY\r\nDI: ") + c.qif +
                                           "\r\n");

  for (const bool dry : {true, false}) {
    SCOPED_TRACE(dry ? "dry run" : "run");
    std::vector<std::string> args = {"delete", "--subject", "^AB$", "P:\\Mercury\\Queue"};
    if (dry) args.insert(args.begin() + 1, "--dry-run");
    const scan_test::RunResult r = Queue(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string note = std::string("; QIF name \"") + c.qif + "\" refused: " + c.why;
    EXPECT_NE(r.out.find("delete\tAB.QDF\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(note + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(": 1 done, 0 gone, 0 failed"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(drive_.Exists("Mercury/Queue/AB.QDF"));
  EXPECT_FALSE(drive_.Exists("Mercury/Queue/AB.QCF"));
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/VICTIM01.QDF"));
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/VICTIM01.QCF"));
  EXPECT_EQ(drive_.Read("Mercury/OUT.QIF"), "outside");
}

INSTANTIATE_TEST_SUITE_P(
    Delete, QifNames, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).label) +
             (std::get<1>(info.param) ? "Recycled" : "Final");
    });

}  // namespace
}  // namespace tools_test
