// A purge whose emptied folders the file system refuses to remove: they
// are removed through the file services, so the refusal is the purge's to
// report.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "actions/recycle_purge.h"
#include "folder_faults.h"
#include "platform/system_error.h"
#include "queue_files.h"

namespace {

namespace p = sorvane::platform;
namespace q = sorvane::queue;
namespace ac = sorvane::actions;
using support::FolderFaults;
using support::QueueDrive;

constexpr char kRecycle[] = "P:\\Recycle";

// Seconds since 1970 of 2026-12-10 00:00 UTC: the run of 12-01 is older.
constexpr std::int64_t kCutoff = 1796860800;

TEST(RecycleFolderFaults, APurgeThatCannotRemoveTheRunFolderReportsItAndKeepsTheDate) {
  QueueDrive drive;
  const std::string run = "Recycle/2026-12-01/20261201T100000Z-0000000a";
  drive.Write(run + "/A.QDF", "0123456789");
  FolderFaults fs;
  std::vector<ac::PurgeLine> lines;
  std::string why;
  ASSERT_TRUE(ac::PurgeRecycle(kRecycle, kCutoff, fs, q::RunMode::kChange,
                              [&](const ac::PurgeLine& l) { lines.push_back(l); }, why))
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
