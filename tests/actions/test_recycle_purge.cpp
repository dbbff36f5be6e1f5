// Emptying and measuring the recycle folder: old run folders only, and
// nothing a recycle did not make.
#include "actions/recycle_purge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_services.h"
#include "queue_files.h"
#include "temp_drive.h"

namespace {

namespace p = sorvane::platform;
namespace q = sorvane::queue;
namespace ac = sorvane::actions;
using q::RunMode;
using support::QueueDrive;

// The recycle root handed to PurgeRecycle and MeasureRecycle; on the drive it is the "Recycle/"
// folder.
constexpr char kRecycle[] = "P:\\Recycle";

// Seconds since 1970 of 2026-12-10 00:00 UTC: runs of 12-01 are older,
// those of 12-13 newer.
constexpr std::int64_t kCutoff = 1796860800;

constexpr char kOldRun[] = "Recycle/2026-12-01/20261201T100000Z-0000000a/";
constexpr char kOldRun2[] = "Recycle/2026-12-01/20261201T235959Z-ffffffff/";
// Its date is older than the cutoff, but the "inner" folder inside it keeps the run folder and its
// date folder alive, while its file C.QDF goes.
constexpr char kNested[] = "Recycle/2026-12-02/20261202T080000Z-12345678/";
constexpr char kNewRun[] = "Recycle/2026-12-13/20261213T155201Z-1a2b3c4d/";

// Old runs, a new run, and what a purge must leave alone: names it does
// not make, a run id under another date, a folder inside an old run.
void WriteRecycle(const QueueDrive& drive) {
  drive.Write(std::string(kOldRun) + "A.QDF", "0123456789");
  drive.Write(std::string(kOldRun) + "A.QCF", "01234");
  drive.Write(std::string(kOldRun2) + "B.QDF", "012");
  drive.Write(std::string(kNested) + "C.QDF", "0123456");
  drive.Write(std::string(kNested) + "inner/D.QDF", "x");
  drive.Write(std::string(kNewRun) + "E.QDF", "01234567890123456789");
  drive.Write("Recycle/notes.txt", "keep");
  // A run id under a date folder that does not match its date, so it stays even though the id's
  // date is old.
  drive.Write("Recycle/2026-12-03/20261201T100000Z-0000000b/F.QDF", "other date");
  drive.Write("Recycle/2026-12-01x/20261201T100000Z-0000000c/G.QDF", "bad date folder");
  drive.Write("Recycle/2026-11-30/keep-me/H.QDF", "not a run id");
}

// What a purge at kCutoff leaves.
std::vector<std::string> AfterPurge(std::vector<std::string> tree) {
  // The kNested folder and its date folder are not in this list, because inner/D.QDF still sits
  // inside them.
  const std::vector<std::string> gone = {
      "Recycle/2026-12-01/",        kOldRun, kOldRun2, std::string(kOldRun) + "A.QDF",
      std::string(kOldRun) + "A.QCF", std::string(kOldRun2) + "B.QDF",
      std::string(kNested) + "C.QDF"};
  for (const std::string& g : gone) tree.erase(std::remove(tree.begin(), tree.end(), g), tree.end());
  return tree;
}

// Checks every line's outcome and turns each path into a sorted drive-relative name, since the
// order of the report is not tested.
std::vector<std::string> Relative(std::vector<ac::PurgeLine> lines, const std::string& outcome) {
  std::vector<std::string> paths;
  for (const ac::PurgeLine& line : lines) {
    EXPECT_EQ(line.outcome, outcome) << line.path;
    // substr(3) drops the three-character drive prefix, and the separators are turned into the "/"
    // that support::Tree uses.
    std::string rel = line.path.substr(3);
    std::replace(rel.begin(), rel.end(), '\\', '/');
    paths.push_back(rel);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(PurgeRecycle, DeletesOldRunsOnlyAndLeavesEverythingElse) {
  QueueDrive drive;
  WriteRecycle(drive);
  const std::vector<std::string> before = support::Tree(drive);
  std::vector<ac::PurgeLine> lines;
  std::string why;
  ASSERT_TRUE(ac::PurgeRecycle(kRecycle, kCutoff, p::RealFileServices(), RunMode::kChange,
                              [&](const ac::PurgeLine& l) { lines.push_back(l); }, why));
  EXPECT_EQ(support::Tree(drive), AfterPurge(before));
  // Folders are named without a final "/" in the report.
  std::vector<std::string> expected = {
      "Recycle/2026-12-01",
      std::string(kOldRun).substr(0, std::string(kOldRun).size() - 1),
      std::string(kOldRun2).substr(0, std::string(kOldRun2).size() - 1),
      std::string(kOldRun) + "A.QCF",
      std::string(kOldRun) + "A.QDF",
      std::string(kOldRun2) + "B.QDF",
      std::string(kNested) + "C.QDF"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Relative(lines, "deleted"), expected);
}

TEST(PurgeRecycle, DryRunDeletesNothingAndReportsTheSame) {
  QueueDrive drive;
  WriteRecycle(drive);
  const std::vector<std::string> before = support::Tree(drive);
  std::vector<ac::PurgeLine> dry, real;
  std::string why;
  // The dry run is done first, on the untouched tree, so both runs see the same folders.
  ASSERT_TRUE(ac::PurgeRecycle(kRecycle, kCutoff, p::RealFileServices(), RunMode::kDryRun,
                              [&](const ac::PurgeLine& l) { dry.push_back(l); }, why));
  EXPECT_EQ(support::Tree(drive), before);
  ASSERT_TRUE(ac::PurgeRecycle(kRecycle, kCutoff, p::RealFileServices(), RunMode::kChange,
                              [&](const ac::PurgeLine& l) { real.push_back(l); }, why));
  // A dry run reports the same paths as a real purge, with "would delete" in place of "deleted".
  EXPECT_EQ(Relative(dry, "would delete"), Relative(real, "deleted"));
}

// A file that cannot be deleted is reported, and its run folder stays.
class RefusesOneDelete : public p::ForwardingFileServices {
 public:
  explicit RefusesOneDelete(std::string path)
      : ForwardingFileServices(p::RealFileServices()), path_(std::move(path)) {}
  bool DeleteOneFile(const std::string& path, int* error) override {
    // Every other path is deleted for real, so the rest of the purge still happens.
    if (path != path_) return inner().DeleteOneFile(path, error);
    if (error != nullptr) *error = 13;  // any refusal
    return false;
  }

 private:
  std::string path_;
};

TEST(PurgeRecycle, AFileThatStaysIsReportedAndKeepsItsFolders) {
  QueueDrive drive;
  drive.Write(std::string(kOldRun) + "A.QDF", "0123456789");
  const std::string path = std::string(kRecycle) + "\\2026-12-01\\20261201T100000Z-0000000a\\A.QDF";
  RefusesOneDelete fs(path);
  std::vector<ac::PurgeLine> lines;
  std::string why;
  ASSERT_TRUE(ac::PurgeRecycle(kRecycle, kCutoff, fs, RunMode::kChange,
                              [&](const ac::PurgeLine& l) { lines.push_back(l); }, why));
  // The only line is the refused file: its run folder and date folder still hold it, so they are
  // not reported deleted.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].path, path);
  EXPECT_EQ(lines[0].outcome.rfind("failed: ", 0), 0u);
  EXPECT_GT(lines[0].outcome.size(), std::string("failed: ").size());
  EXPECT_TRUE(drive.Exists(std::string(kOldRun) + "A.QDF"));
}

TEST(PurgeRecycle, AFolderThatCannotBeListedTouchesNothing) {
  // No recycle folder is written, so listing the root fails: the purge returns false with the
  // folder named in why.
  QueueDrive drive;
  std::vector<ac::PurgeLine> lines;
  std::string why;
  EXPECT_FALSE(ac::PurgeRecycle(kRecycle, kCutoff, p::RealFileServices(), RunMode::kChange,
                               [&](const ac::PurgeLine& l) { lines.push_back(l); }, why));
  EXPECT_NE(why.find(kRecycle), std::string::npos);
  EXPECT_TRUE(lines.empty());
}

TEST(MeasureRecycle, CountsTheFilesOfTheRunFoldersAsPurgeSeesThem) {
  QueueDrive drive;
  WriteRecycle(drive);
  const ac::RecycleUsage usage = ac::MeasureRecycle(kRecycle, p::RealFileServices());
  EXPECT_TRUE(usage.listed);
  // Four runs: both old runs, kNested and the new run. The folders with a bad date, a mismatched
  // date or no run id are not counted.
  EXPECT_EQ(usage.runs, 4);
  // inner/D.QDF is not counted, just as the purge does not delete it.
  EXPECT_EQ(usage.files, 5);  // A.QDF, A.QCF, B.QDF, C.QDF, E.QDF
  EXPECT_EQ(usage.bytes, 10 + 5 + 3 + 7 + 20);

  // A root that cannot be listed says so in listed and counts no files.
  const ac::RecycleUsage none = ac::MeasureRecycle("P:\\NoSuchFolder", p::RealFileServices());
  EXPECT_FALSE(none.listed);
  EXPECT_EQ(none.files, 0);
}

}  // namespace
