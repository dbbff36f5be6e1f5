// The alerts at the watch's ticks, over real files: the oldest job of the
// folder and the jobs of \Errors judged after each tick's listing, the user
// told once per alert coming on, the line following, and Watch off taking
// the line away. A quiet \Errors is not listed again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "form/alert.h"
#include "form/job_store.h"
#include "form_fixture.h"
#include "platform/settings.h"
#include "site_settings.h"

namespace form_test {
namespace {

using Notices = std::vector<std::array<std::string, 2>>;

class AlertWatchTest : public ::testing::Test, public FormRig {
 protected:
  // The form judges by `now`; local time is UTC.
  void UseFakeClock() {
    form.SetAlertClock(sorvane::form::AlertClock{
        [this] { return now; }, [](std::int64_t t) { return static_cast<int>(t / 60 % 1440); }});
  }
  void WatchOn() {
    form.MnuPOPBWatch_Click();
    ASSERT_TRUE(form.Watching());
    form.tmr_Watch_Timer();
  }
  std::int64_t QueuedOfRow(int row) const {
    const sorvane::form::StoredJob* job = form.Jobs().OfRow(grid, row);
    return job != nullptr && job->Queued() ? *job->Queued() : -1;
  }
  static std::string Clock(std::int64_t t) {
    const int m = static_cast<int>(t / 60 % 1440);
    return std::string{char('0' + m / 600), char('0' + m / 60 % 10), ':', char('0' + m % 60 / 10),
                       char('0' + m % 10)};
  }
  int ErrorsListings() const {
    return static_cast<int>(
        std::count(files.listed.begin(), files.listed.end(), std::string(QueueDrive::kErrors)));
  }

  support::ScopedSettings settings{
      sorvane::platform::SettingsFromText("[Alert]\nOlderThan = 1h\n")};
  std::int64_t now = 0;
};

TEST_F(AlertWatchTest, AnOldJobIsToldOnceAndItsLineGoesWithIt) {
  WriteJobs(drive, QueueDrive::Queue(), {"A"});
  Load();
  const std::int64_t queued = QueuedOfRow(1);
  ASSERT_GT(queued, 0);
  now = queued + 3600;  // exactly the limit: not older yet
  UseFakeClock();
  WatchOn();
  EXPECT_TRUE(view.notices.empty());
  EXPECT_EQ(view.alertLine, "");

  now = queued + 3601;
  form.tmr_Watch_Timer();
  const std::string told = "Oldest job older than 1h since " + Clock(queued + 3600);
  EXPECT_EQ(view.notices, (Notices{{told, QueueDrive::kQueue}}));
  EXPECT_EQ(view.alertLine, told);
  now += 600;
  form.tmr_Watch_Timer();
  form.tmr_Watch_Timer();
  EXPECT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(view.alertLine, told);

  // Judged after the tick's listing: the job gone, the line goes in the
  // same tick.
  ASSERT_TRUE(std::filesystem::remove(drive.Native(QueueFile("A.QDF"))));
  TickUntil([&] {
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
      if (grid.TextMatrix(r, sorvane::scan::QueueCol::kFileName) == "A.QDF") return false;
    return true;
  });
  EXPECT_EQ(view.alertLine, "");
  EXPECT_EQ(view.notices.size(), 1u);
}

TEST_F(AlertWatchTest, ErrorsGainingJobsIsToldOnceAndWatchOffClearsTheLine) {
  WriteJobs(drive, QueueDrive::Queue(), {"A"});
  WriteJobs(drive, QueueDrive::Errors(), {"E1"});
  Load();
  now = 14 * 3600;
  UseFakeClock();
  WatchOn();
  EXPECT_EQ(ErrorsListings(), 1);
  EXPECT_TRUE(view.notices.empty());  // what \Errors held already is no news

  // A quiet \Errors costs no listing.
  form.tmr_Watch_Timer();
  EXPECT_EQ(ErrorsListings(), 1);

  WriteJobs(drive, QueueDrive::Errors(), {"E2", "E3"});
  now += 120;
  TickUntil([&] { return !view.notices.empty(); });
  const std::string told = "\\Errors gained 2 jobs since 14:02";
  EXPECT_EQ(view.notices, (Notices{{told, QueueDrive::kQueue}}));
  EXPECT_EQ(view.alertLine, told);
  WriteJobs(drive, QueueDrive::Errors(), {"E4"});
  TickUntil([&] { return view.alertLine.find("3 jobs") != std::string::npos; });
  EXPECT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(view.alertLine, "\\Errors gained 3 jobs since 14:02");

  form.MnuPOPBWatch_Click();
  EXPECT_EQ(view.alertLine, "");
  // On again: a fresh start, \Errors as it is now is no news.
  WatchOn();
  EXPECT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(view.alertLine, "");
}

// "All": each server's folder has its own alerts, named in the line.
class AllServersAlertTest : public AlertWatchTest {
 protected:
  AllServersAlertTest() {
    for (const char* f : {"Mercury\\Queue\\Wait", "Mercury\\Queue\\Errors"}) second.MakeDir(f);
    settings.Replace(sorvane::platform::SettingsFromText(
        "[Remailers]\nP:\\Mercury = mx1\nQ:\\Mercury = mx2\n[Alert]\nOlderThan = 1h\n"));
  }
  // The form's watch of Q: goes before the drive: Windows removes no
  // folder a change notification holds open.
  ~AllServersAlertTest() override {
    if (form.Watching()) form.MnuPOPBWatch_Click();
  }
  support::TempDrive second{'Q'};
};

TEST_F(AllServersAlertTest, EachServersFolderHasItsOwnAlerts) {
  WriteJobs(drive, QueueDrive::Queue(), {"A"});
  WriteJob(second, Job("B"));
  JobSpec e = Job("E1");
  e.folder = QueueDrive::Errors();
  WriteJob(second, e);
  // Q's job waits for three hours already; P's has just come.
  std::filesystem::last_write_time(
      second.Native(QueueFile("B.QDF")),
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(3));
  Load();
  form.Option1_Click(3);  // All
  ASSERT_TRUE(form.AllServers);
  now = static_cast<std::int64_t>(std::time(nullptr));
  UseFakeClock();
  WatchOn();
  const std::string p = "P:\\Mercury\\Queue", q = "Q:\\Mercury\\Queue";
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(view.notices[0][1], q);
  EXPECT_EQ(view.notices[0][0].rfind("Oldest job older than 1h since ", 0), 0u);
  EXPECT_EQ(view.alertLine, q + ": " + view.notices[0][0]);

  // A job in Q's \Errors says nothing of P's.
  e.base = "E2";
  WriteJob(second, e);
  TickUntil([&] { return view.notices.size() >= 2; });
  ASSERT_EQ(view.notices.size(), 2u);
  EXPECT_EQ(view.notices[1][1], q);
  EXPECT_EQ(view.notices[1][0].rfind("\\Errors gained 1 job since ", 0), 0u);
  EXPECT_EQ(ErrorsListings(), 1);  // P's \Errors, once, when Watch came on
  EXPECT_EQ(std::count(files.listed.begin(), files.listed.end(), q + "\\Errors"), 2);
}

}  // namespace
}  // namespace form_test
