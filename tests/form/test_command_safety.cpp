// The window's Delete against a hostile queue: a control file that names
// another job's files, and a hold by another administrator racing it.
// Final and recycling deletes alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "platform/settings.h"
#include "queue/job_ops.h"
#include "site_settings.h"

namespace form_test {
namespace {

namespace q = sorvane::queue;

using CommandSafety = FormTestWithParam<bool>;  // a recycle folder is set

bool Has(const std::vector<std::string>& files, const std::string& name) {
  return std::find(files.begin(), files.end(), name) != files.end();
}

// AB's control file names VICTIM01.QDF, the data file of the job after it.
TEST_P(CommandSafety, DeleteNeverTouchesTheFileAnotherJobOwns) {
  support::ScopedSettings settings(sorvane::platform::SettingsFromText(
      GetParam() ? "[Delete]\nRecycleFolder = P:\\Recycle\n" : ""));
  JobSpec ab = Job("AB");
  ab.qif = "VICTIM01.QDF";
  WriteJob(drive, ab);
  WriteJob(drive, Job("VICTIM01"));
  Load();
  Select(grid, {1, 1, 1, 9});

  form.MnuPOPBDelete_Click();

  const std::vector<std::string> queue = drive.List(QueueDrive::Queue());
  EXPECT_TRUE(Has(queue, "VICTIM01.QDF"));
  EXPECT_TRUE(Has(queue, "VICTIM01.QCF"));
  EXPECT_FALSE(Has(queue, "AB.QDF"));
  EXPECT_FALSE(Has(queue, "AB.QCF"));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"VICTIM01.QDF"}));
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_NE(view.messages[0].find("AB.QDF"), std::string::npos) << view.messages[0];
  EXPECT_NE(view.messages[0].find("QIF name \"VICTIM01.QDF\" refused: it names a data or "
                                  "control file"),
            std::string::npos)
      << view.messages[0];
}

// Another administrator holds JOB2 just as the Delete reaches it: the
// delete finds it gone and the held job keeps every file.
TEST_P(CommandSafety, DeleteRacingAHoldLeavesTheHeldJobWhole) {
  support::ScopedSettings settings(sorvane::platform::SettingsFromText(
      GetParam() ? "[Delete]\nRecycleFolder = P:\\Recycle\n" : ""));
  for (const std::string base : {"JOB1", "JOB2", "JOB3"}) {
    JobSpec job = Job(base);
    job.qif = base + ".QIF";
    WriteJob(drive, job);
    drive.Write(QueueDrive::Queue() + "\\" + job.qif, "qif");
  }
  Load();
  const std::string job2 = std::string(QueueDrive::kQueue) + "\\JOB2.QDF";
  bool held = false;
  files.onRename = [&](const std::string& from, const std::string&) {
    if (from != job2 || held) return;
    held = true;
    q::MoveJob(q::JobFolders{"P:\\Mercury", "\\Queue", QueueDrive::kQueue},
               q::TargetQueue::kWait, "JOB2.QDF", p::RealFileServices());
  };
  Select(grid, {1, 1, 3, 9});

  form.MnuPOPBDelete_Click();

  ASSERT_TRUE(held);
  const std::vector<std::string> queue = drive.List(QueueDrive::Queue());
  EXPECT_TRUE(Has(drive.List(QueueDrive::Wait()), "job2.qdf"));
  EXPECT_TRUE(Has(queue, "JOB2.QCF"));
  EXPECT_TRUE(Has(queue, "JOB2.QIF"));
  for (const std::string gone : {"JOB1.QDF", "JOB1.QCF", "JOB1.QIF", "JOB3.QDF", "JOB3.QCF",
                                 "JOB3.QIF"})
    EXPECT_FALSE(Has(queue, gone)) << gone;
}

INSTANTIATE_TEST_SUITE_P(Delete, CommandSafety, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Recycle" : "Final"; });

}  // namespace
}  // namespace form_test
