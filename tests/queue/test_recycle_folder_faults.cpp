// A recycle and a purge whose folders the file system refuses: the run
// folder is made, and emptied folders are removed, through the file
// services, so a refusal there is the caller's to report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folder_faults.h"
#include "platform/system_error.h"
#include "queue/job_recycle.h"
#include "queue_files.h"

namespace {

namespace p = sorvane::platform;
namespace q = sorvane::queue;
using support::FolderFaults;
using support::QueueDrive;

constexpr char kRecycle[] = "P:\\Recycle";
const std::string kRunFolder = std::string(kRecycle) + "\\2026-12-13\\20261213T155201Z-1a2b3c4d";

TEST(RecycleFolderFaults, ARunFolderThatCannotBeMadeTouchesNoFile) {
  QueueDrive drive;
  support::WriteJobsWithQifFiles(drive);
  const std::vector<std::string> before = support::Tree(drive);
  FolderFaults fs;
  const q::RecycleResult r = q::RecycleJob(QueueDrive::kQueue, "AB.QDF", "AB000001.QIF",
                                           kRunFolder, fs);
  EXPECT_EQ(fs.made, std::vector<std::string>{kRunFolder});
  EXPECT_EQ(r.data.outcome, q::RecycleOutcome::kFailed);
  EXPECT_EQ(r.data.reason, "the recycle folder " + kRunFolder + " cannot be made: " +
                               p::SystemErrorText(FolderFaults::kFault));
  EXPECT_FALSE(r.Succeeded());
  EXPECT_EQ(support::Tree(drive), before);
  EXPECT_TRUE(support::QueueLists("AB.QDF"));
}

// Seconds since 1970 of 2026-12-10 00:00 UTC: the run of 12-01 is older.
constexpr std::int64_t kCutoff = 1796860800;

TEST(RecycleFolderFaults, APurgeThatCannotRemoveTheRunFolderReportsItAndKeepsTheDate) {
  QueueDrive drive;
  const std::string run = "Recycle/2026-12-01/20261201T100000Z-0000000a";
  drive.Write(run + "/A.QDF", "0123456789");
  FolderFaults fs;
  std::vector<q::PurgeLine> lines;
  std::string why;
  ASSERT_TRUE(q::PurgeRecycle(kRecycle, kCutoff, fs, q::RunMode::kChange,
                              [&](const q::PurgeLine& l) { lines.push_back(l); }, why))
      << why;
  const std::string runPath = std::string(kRecycle) + "\\2026-12-01\\20261201T100000Z-0000000a";
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].path, runPath + "\\A.QDF");
  EXPECT_EQ(lines[0].outcome, "deleted");
  EXPECT_EQ(lines[1].path, runPath);
  EXPECT_EQ(lines[1].outcome, "failed: " + p::SystemErrorText(FolderFaults::kFault));
  // The date folder is not tried while its run folder stays.
  EXPECT_EQ(fs.removed, std::vector<std::string>{runPath});
  EXPECT_FALSE(drive.Exists(run + "/A.QDF"));
  EXPECT_TRUE(drive.Exists(run));
}

}  // namespace
