// A recycle whose run folder the file system refuses to make: the folder
// is made through the file services, so the refusal is the recycle's to
// report.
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

}  // namespace
