// The journal's files of a recycle: what it plans and what it did.
#include "actions/job_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "queue/job_recycle.h"
#include "queue_files.h"
#include "temp_drive.h"

namespace {

namespace p = sorvane::platform;
namespace q = sorvane::queue;
namespace jr = sorvane::journal;
namespace ac = sorvane::actions;
using support::QueueDrive;

const std::string kQueue = QueueDrive::kQueue;
constexpr char kRunFolder[] = "P:\\Recycle\\2026-12-13\\20261213T155201Z-1a2b3c4d";
constexpr char kRunRel[] = "Recycle/2026-12-13/20261213T155201Z-1a2b3c4d/";
const std::string kData = kQueue + "\\AB.QDF";
const std::string kControl = kQueue + "\\AB.QCF";
const std::string kQif = kQueue + "\\AB000001.QIF";

void WriteJobs(const QueueDrive& drive) { support::WriteJobsWithQifFiles(drive); }

// What the journal is told before the recycle is what it is told after:
// the same files, to the same places, with the same size and last write.
TEST(RecycleJournalFiles, PlannedFilesAreTheFilesARecycleLeaves) {
  QueueDrive drive;
  WriteJobs(drive);
  p::FileServices& fs = p::RealFileServices();
  std::vector<jr::JournalFile> planned =
      ac::PlannedRecycleFiles(kQueue, "AB.QDF", "AB000001.QIF", kRunFolder, fs);
  const q::RecycleResult r = q::RecycleJob(kQueue, "AB.QDF", "AB000001.QIF", kRunFolder, fs);
  std::vector<jr::JournalFile> done = ac::FilesOfRecycle(r, fs);
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[0].role, "data");
  EXPECT_EQ(done[0].from, kData);
  EXPECT_EQ(done[0].size, static_cast<std::int64_t>(drive.Read(std::string(kRunRel) + "AB.QDF").size()));
  for (const jr::JournalFile& f : done) EXPECT_GT(f.lastWrite, 0) << f.role;
  auto byRole = [](const jr::JournalFile& a, const jr::JournalFile& b) { return a.role < b.role; };
  std::sort(planned.begin(), planned.end(), byRole);
  std::sort(done.begin(), done.end(), byRole);
  EXPECT_EQ(planned, done);
}

TEST(RecycleJournalFiles, AFileThatStayedHasNoToAndNoFacts) {
  QueueDrive drive;
  WriteJobs(drive);
  drive.Write(std::string(kRunRel) + "AB.QCF", "taken");
  p::FileServices& fs = p::RealFileServices();
  const q::RecycleResult r = q::RecycleJob(kQueue, "AB.QDF", "", kRunFolder, fs);
  const std::vector<jr::JournalFile> files = ac::FilesOfRecycle(r, fs);
  // The control file's name was taken: every file went back.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0], (jr::JournalFile{"data", kData, "", -1, -1}));
  EXPECT_EQ(files[1], (jr::JournalFile{"control", kControl, "", -1, -1}));
  EXPECT_EQ(files[2], (jr::JournalFile{"qif", kQif, "", -1, -1}));
}

}  // namespace
