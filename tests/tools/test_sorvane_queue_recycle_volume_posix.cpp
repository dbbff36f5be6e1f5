// A recycle folder on another volume than the queue: a recycle only
// renames, so sorvane-queue refuses the run before the first job and its
// dry run says the same, instead of promising "would recycle".
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "queue_journal_fixture.h"

namespace tools_test {
namespace {

dev_t DeviceOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

TEST_F(QueueJournalTest, ARecycleFolderOnAnotherVolumeIsRefusedBeforeTheFirstJob) {
  support::TempDrive other('R', "/dev/shm");
  if (DeviceOf(other.Root()) == DeviceOf(drive_.Root()))
    GTEST_SKIP() << "/dev/shm is on the queue's volume here";
  Settings("[Delete]\nRecycleFolder = R:\\Recycle\n");
  Job("Mercury/Queue", "A", "QA.QIF");
  Job("Mercury/Queue", "B");
  const std::vector<std::string> tree = support::Tree(drive_);
  for (const bool dry : {true, false}) {
    SCOPED_TRACE(dry ? "dry run" : "run");
    std::vector<std::string> args = {"delete", "--all", "P:\\Mercury\\Queue"};
    if (dry) args.insert(args.begin() + 1, "--dry-run");
    const scan_test::RunResult r = Queue(args);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("is on another volume than the queue folder P:\\Mercury\\Queue"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("no job was touched"), std::string::npos) << r.err;
    EXPECT_EQ(support::Tree(drive_), tree);
  }
}

}  // namespace
}  // namespace tools_test
