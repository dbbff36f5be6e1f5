// Watch (F9): the item and the timer, and each tick over real files: rows
// of jobs that arrive and leave, with the sort, the selection, the flags,
// the scrolled place, hidden rows and the counters kept; and no listing
// when the folder watch says nothing changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "form/job_store.h"
#include "form_fixture.h"
#include "rows_hold_jobs.h"
#include "platform/settings.h"
#include "scan/queue_rows.h"

namespace form_test {
namespace {

namespace fs = std::filesystem;
using sorvane::platform::Settings;
using sorvane::platform::SiteSettings;
using sorvane::scan::QueueCol;

constexpr auto kIcon = SorvaneForm::kIconPicture;

// The recording file services, also recording each file opened, and a
// listing that can be made to fail (a share gone for a moment).
class WatchFiles : public RecordingFiles {
 public:
  using RecordingFiles::List;
  using RecordingFiles::OpenForReading;
  p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck check,
                               p::ReadScratch* scratch) override {
    opened.push_back(path.substr(path.rfind('\\') + 1));
    p::OpenedFile file = RecordingFiles::OpenForReading(path, check, scratch);
    if (opened.back() != unreadable || file.state != p::OpenedFile::State::kOpen) return file;
    // The file is there, with its length and time, but cannot be opened.
    file.reader.reset();
    file.state = p::OpenedFile::State::kUnreadable;
    file.error = 13;
    return file;
  }
  bool List(const std::string& folder, std::string_view pattern, std::vector<p::DirEntry>& out,
            const p::KeepListing& keepGoing) override {
    if (!failListing) return RecordingFiles::List(folder, pattern, out, keepGoing);
    listed.push_back(folder);
    out.clear();
    return false;
  }
  std::vector<std::string> opened;  // file names, in order
  bool failListing = false;
  std::string unreadable;  // the file name whose open is refused
};

// Everything the form keeps of `row`'s job, as lines; "no job" for none.
std::vector<std::string> JobFacts(const SorvaneForm& form, int row) {
  const sorvane::form::StoredJob* job = form.Jobs().OfRow(form.MSFlexGrid1, row);
  if (job == nullptr) return {"no job"};
  const sorvane::queue::QueueJobInfo& i = job->info;
  return {job->file,
          i.Path,
          std::to_string(i.Size),
          i.QifName,
          std::to_string(i.Re),
          i.Subject + "|" + i.Unfolded.Subject,
          i.From + "|" + i.Unfolded.From,
          i.To + "|" + i.Unfolded.To,
          i.ReturnPath + "|" + i.Unfolded.ReturnPath,
          std::to_string(i.LastWriteKnown) + " " + std::to_string(i.LastWrite),
          i.ReadError,
          job->Found().info.Subject};
}

// The settings of the process while the object lives: the test's [Watch].
class ScopedSettings {
 public:
  explicit ScopedSettings(SiteSettings settings) : old_(Settings()) {
    p::ReplaceSettingsForTesting(std::move(settings));
  }
  ~ScopedSettings() { p::ReplaceSettingsForTesting(old_); }

 private:
  SiteSettings old_;
};

class WatchTest : public ::testing::Test {
 protected:
  void Load() { ASSERT_TRUE(form.Form_Load()); }
  // Watch on and the first tick run: the grid now follows the folder.
  void WatchOn() {
    form.MnuPOPBWatch_Click();
    ASSERT_TRUE(form.Watching());
    form.tmr_Watch_Timer();
  }
  void Arrive(const std::string& base) { WriteJobs(drive, QueueDrive::Queue(), {base}); }
  void Leave(const std::string& base) {
    ASSERT_TRUE(fs::remove(drive.Native(QueueDrive::Queue() + "\\" + base + ".QDF")));
  }
  std::vector<std::string> Names() const { return Column(grid, QueueCol::kFileName); }
  int RowOf(const std::string& name) const {
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
      if (grid.TextMatrix(r, QueueCol::kFileName) == name) return r;
    return -1;
  }
  // The names of the selected data rows, top down.
  std::vector<std::string> Selected() const {
    std::vector<std::string> names;
    const int top = std::min(grid.Row(), grid.RowSel());
    const int bottom = std::max(grid.Row(), grid.RowSel());
    for (int r = std::max(top, grid.FixedRows()); r <= bottom; ++r)
      names.push_back(grid.TextMatrix(r, QueueCol::kFileName));
    return names;
  }
  // Every row's file name, shown or not, in full order; hidden ones in [].
  std::vector<std::string> AllRows() const {
    std::vector<std::string> names;
    grid.ForEachRow([&](const std::vector<std::string>& cells, std::int64_t, bool shown) {
      const std::string& name = cells[QueueCol::kFileName];
      names.push_back(shown ? name : "[" + name + "]");
    });
    return names;
  }
  // Every cell and picture, and the selection.
  std::vector<std::string> GridState() const {
    std::vector<std::string> out = AllRows();
    for (int r = 0; r < grid.Rows(); ++r)
      for (int c = 0; c < grid.Cols(); ++c)
        out.push_back(grid.TextMatrix(r, c) + "|" + std::to_string(grid.PictureAt(r, c)));
    const Selection s = SelectionOf(grid);
    out.push_back(std::to_string(s.row) + "," + std::to_string(s.col) + "," +
                  std::to_string(s.rowSel) + "," + std::to_string(s.colSel));
    return out;
  }
  void SortOn(int col) {
    Select(grid, {0, col, 0, col});
    ASSERT_TRUE(form.Click("MnuPOPHSortX"));
  }
  // J100 .. J(100 + count - 1), in the grid sorted by file name.
  void LoadNumberedJobs(int count) {
    std::vector<std::string> bases;
    for (int i = 0; i < count; ++i) bases.push_back("J" + std::to_string(100 + i));
    WriteJobs(drive, QueueDrive::Queue(), bases);
    Load();
    SortOn(QueueCol::kFileName);
  }

  JournalHome journalHome;
  QueueDrive drive;
  WatchFiles files;
  p::RecordingLauncher launcher;
  FakeView view;
  SorvaneForm form{view, files, launcher};
  FlexGridModel& grid = form.MSFlexGrid1;
};

// ---- The item and the timer ----------------------------------------------------

TEST_F(WatchTest, F9TogglesTheCheckedItemAndTheTimerAtTheSettingsPace) {
  ScopedSettings scoped(p::SettingsFromText("[Watch]\nSeconds = 7\n"));
  Load();
  EXPECT_FALSE(form.Watching());
  ASSERT_TRUE(form.Click("MnuPOPBWatch"));
  EXPECT_TRUE(form.Watching());
  EXPECT_TRUE(view.menuChecked.at("MnuPOPBWatch"));
  ASSERT_TRUE(form.Click("MnuPOPBWatch"));
  EXPECT_FALSE(form.Watching());
  EXPECT_FALSE(view.menuChecked.at("MnuPOPBWatch"));
  EXPECT_EQ(view.watchTimers, (std::vector<int>{7000, 0}));
}

// [Watch] On = 1: Watch is on once the first scan has filled the grid.
TEST_F(WatchTest, SettingsTurnWatchOnAfterTheFirstScan) {
  ScopedSettings scoped(p::SettingsFromText("[Watch]\nOn = 1\n"));
  WriteJobs(drive, QueueDrive::Queue(), {"A"});
  Load();
  EXPECT_TRUE(form.Watching());
  EXPECT_TRUE(view.menuChecked.at("MnuPOPBWatch"));
  EXPECT_EQ(view.watchTimers, (std::vector<int>{5000}));
  // After the scan's listing, not before it.
  EXPECT_LT(view.IndexOf("SetBusy off"), view.IndexOf("SetWatchTimer 5000"));
  Arrive("B");
  form.tmr_Watch_Timer();
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.QDF", "B.QDF"}));
}

// A tick that comes once Watch is off (a timer event already queued) does
// nothing.
TEST_F(WatchTest, ATickAfterWatchIsOffDoesNothing) {
  Load();
  form.MnuPOPBWatch_Click();
  form.MnuPOPBWatch_Click();
  const int listings = files.Listings();
  Arrive("NEW");
  form.tmr_Watch_Timer();
  EXPECT_EQ(files.Listings(), listings);
  EXPECT_EQ(RowOf("NEW.QDF"), -1);
}

// ---- Jobs arriving and leaving -------------------------------------------------

TEST_F(WatchTest, ArrivingJobsTakeTheirSortedPlaceAndLeavingOnesGo) {
  WriteSizedJobs(drive);  // A 100, B 9, C 10 bytes
  Load();
  SortOn(QueueCol::kSize);
  ASSERT_EQ(Names(), (std::vector<std::string>{"B.QDF", "C.QDF", "A.QDF"}));
  WatchOn();
  ASSERT_EQ(Names(), (std::vector<std::string>{"B.QDF", "C.QDF", "A.QDF"}));

  drive.Write(QueueDrive::Queue() + "\\M.QDF", std::string(50, 'm'));
  drive.Write(QueueDrive::Queue() + "\\Z.QDF", std::string(5, 'z'));
  Leave("C");
  form.tmr_Watch_Timer();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Z.QDF", "B.QDF", "M.QDF", "A.QDF"}));
  // Numbers go on after the highest; the new rows are whole rows.
  EXPECT_EQ(grid.TextMatrix(RowOf("M.QDF"), QueueCol::kNumber), "4");
  EXPECT_EQ(grid.TextMatrix(RowOf("Z.QDF"), QueueCol::kNumber), "5");
  EXPECT_EQ(grid.TextMatrix(RowOf("M.QDF"), QueueCol::kSize), "50");
}

TEST_F(WatchTest, ANewJobsRowIsTheRowAScanWritesForIt) {
  Load();
  WatchOn();
  JobSpec job = Job("NEW");
  job.subject = "A subject";
  job.qif = "NEW00001.QIF";
  job.re = 3;
  drive.Write(job);
  form.tmr_Watch_Timer();
  ASSERT_EQ(grid.Rows(), 2);
  std::vector<std::string> watched;
  for (int c = 0; c < grid.Cols(); ++c) watched.push_back(grid.TextMatrix(1, c));
  const std::vector<std::string> watchedJob = JobFacts(form, 1);
  form.cmd_GO_Click();
  ASSERT_EQ(grid.Rows(), 2);
  for (int c = 0; c < grid.Cols(); ++c) EXPECT_EQ(watched[c], grid.TextMatrix(1, c)) << c;
  EXPECT_EQ(watchedJob, JobFacts(form, 1));
}

// A job whose data file cannot be opened shows as the scan shows it: by its
// name and the size the file system gives, nothing read from inside it.
TEST_F(WatchTest, AnUnreadableNewJobsRowIsTheRowAScanWritesForIt) {
  Load();
  WatchOn();
  JobSpec job = Job("LOCKED");
  job.subject = "A subject";
  drive.Write(job);
  files.unreadable = "LOCKED.QDF";
  form.tmr_Watch_Timer();
  ASSERT_EQ(grid.Rows(), 2);
  std::vector<std::string> watched;
  for (int c = 0; c < grid.Cols(); ++c) watched.push_back(grid.TextMatrix(1, c));
  EXPECT_EQ(watched[QueueCol::kFileName], "LOCKED.QDF");
  EXPECT_EQ(watched[QueueCol::kSubject], "");
  const std::vector<std::string> watchedJob = JobFacts(form, 1);
  form.cmd_GO_Click();
  ASSERT_EQ(grid.Rows(), 2);
  for (int c = 0; c < grid.Cols(); ++c) EXPECT_EQ(watched[c], grid.TextMatrix(1, c)) << c;
  EXPECT_EQ(watchedJob, JobFacts(form, 1));
}

// The counters after each tick are those a fresh scan of the same folder
// shows, empty data files included.
TEST_F(WatchTest, CountersFollowAsAFreshScanWouldShowThem) {
  WriteSizedJobs(drive);
  drive.Write(QueueDrive::Queue() + "\\E1.QDF", "");
  Load();
  WatchOn();
  const auto scanned = [&] {
    const std::vector<std::string> watched = Counters(view);
    form.cmd_GO_Click();
    EXPECT_EQ(watched, Counters(view));
  };
  scanned();
  drive.Write(QueueDrive::Queue() + "\\E2.QDF", "");
  drive.Write(QueueDrive::Queue() + "\\BIG.QDF", std::string(123456, 'x'));
  Leave("A");
  form.tmr_Watch_Timer();
  EXPECT_EQ(Counters(view)[0], " 3");
  scanned();
  for (const char* base : {"B", "C", "BIG"}) Leave(base);
  fs::remove(drive.Native(QueueDrive::Queue() + "\\E1.QDF"));
  fs::remove(drive.Native(QueueDrive::Queue() + "\\E2.QDF"));
  form.tmr_Watch_Timer();
  EXPECT_EQ(Counters(view), (std::vector<std::string>{"0", "0", "0"}));
  scanned();
}

// Every job leaving leaves the scan's placeholder row; the next job to
// arrive takes its place, as after a scan.
TEST_F(WatchTest, AnEmptiedGridShowsThePlaceholderAndTheNextJobReplacesIt) {
  WriteJobs(drive, QueueDrive::Queue(), {"A", "B"});
  Load();
  WatchOn();
  Leave("A");
  Leave("B");
  form.tmr_Watch_Timer();
  ASSERT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.TextMatrix(1, QueueCol::kNumber), "001");
  EXPECT_EQ(grid.TextMatrix(1, QueueCol::kFileName), "");
  Arrive("C");
  form.tmr_Watch_Timer();
  EXPECT_EQ(Names(), (std::vector<std::string>{"C.QDF"}));
}

// ---- Selection, flags, scrolled place ------------------------------------------

struct SelectionCase {
  const char* name;
  const char* arriving;
  std::vector<std::string> selected;  // after the tick
};

class WatchSelectionTest : public WatchTest,
                           public ::testing::WithParamInterface<SelectionCase> {};

// J102 .. J105 selected, J102 current; one job arrives above, inside or
// below the run. An arrival is never selected: inside the run, only the
// current job stays selected, so that no command reaches a job between.
TEST_P(WatchSelectionTest, KeptByJobNameAndNeverTakesAnArrival) {
  const SelectionCase& c = GetParam();
  LoadNumberedJobs(8);
  WatchOn();
  Select(grid, {RowOf("J102.QDF"), 1, RowOf("J105.QDF"), 9});
  Arrive(c.arriving);
  form.tmr_Watch_Timer();
  ASSERT_NE(RowOf(std::string(c.arriving) + ".QDF"), -1);
  EXPECT_EQ(Selected(), c.selected);
  EXPECT_EQ(grid.TextMatrix(grid.Row(), QueueCol::kFileName), "J102.QDF");
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(grid.ColSel(), 9);
  // The selection counters follow.
  EXPECT_EQ(view.texts.at(TextBox::txt_NbSelV), std::to_string(c.selected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Places, WatchSelectionTest,
    ::testing::Values(
        SelectionCase{"Above", "J1000", {"J102.QDF", "J103.QDF", "J104.QDF", "J105.QDF"}},
        SelectionCase{"Inside", "J103A", {"J102.QDF"}},
        SelectionCase{"Below", "J105A", {"J102.QDF", "J103.QDF", "J104.QDF", "J105.QDF"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WatchTest, SelectedJobsThatLeaveAreNoLongerSelected) {
  LoadNumberedJobs(6);
  WatchOn();
  Select(grid, {RowOf("J101.QDF"), 1, RowOf("J104.QDF"), 9});
  Leave("J102");
  Leave("J104");
  form.tmr_Watch_Timer();
  EXPECT_EQ(Selected(), (std::vector<std::string>{"J101.QDF", "J103.QDF"}));
}

TEST_F(WatchTest, FlagsStayOnTheirJobs) {
  LoadNumberedJobs(6);
  WatchOn();
  Select(grid, {RowOf("J103.QDF"), 1, RowOf("J103.QDF"), 1});
  form.MnuPOPBFlag_Click();
  ASSERT_EQ(grid.PictureAt(RowOf("J103.QDF"), QueueCol::kRe), kIcon);
  Arrive("J1000");
  Leave("J101");
  form.tmr_Watch_Timer();
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
    const bool flagged = grid.TextMatrix(r, QueueCol::kFileName) == "J103.QDF";
    EXPECT_EQ(grid.PictureAt(r, QueueCol::kRe), flagged ? kIcon : 0) << r;
  }
}

TEST_F(WatchTest, TheTopRowStaysOnItsJob) {
  LoadNumberedJobs(10);
  WatchOn();
  view.topRow = RowOf("J105.QDF");
  Arrive("J1000");
  Arrive("J1010");
  form.tmr_Watch_Timer();
  EXPECT_EQ(view.topRow, RowOf("J105.QDF"));
  // The top job leaving: the first job below it that stays goes to the top.
  Leave("J105");
  Leave("J106");
  form.tmr_Watch_Timer();
  EXPECT_EQ(view.topRow, RowOf("J107.QDF"));
}

// ---- Hidden rows ---------------------------------------------------------------

// Rows a find hides are jobs of the grid too: a hidden job still there is
// not read again nor shown, a hidden job that left is gone for good.
TEST_F(WatchTest, HiddenRowsAreComparedAndRemovedWithoutBeingShown) {
  LoadNumberedJobs(6);
  WatchOn();
  grid.HideRow(RowOf("J104.QDF"));
  grid.HideRow(RowOf("J101.QDF"));
  Select(grid, {RowOf("J102.QDF"), 1, RowOf("J103.QDF"), 9});
  files.opened.clear();
  Leave("J101");
  Leave("J105");
  Arrive("J1000");
  form.tmr_Watch_Timer();
  EXPECT_EQ(AllRows(), (std::vector<std::string>{"J100.QDF", "J1000.QDF", "J102.QDF",
                                                 "J103.QDF", "[J104.QDF]"}));
  EXPECT_EQ(Selected(), (std::vector<std::string>{"J102.QDF", "J103.QDF"}));
  EXPECT_EQ(Counters(view)[0], " 5");
  // Only the new job's files were opened.
  for (const std::string& name : files.opened) EXPECT_EQ(name.rfind("J1000.", 0), 0u) << name;
}

// ---- Each row keeps its job ---------------------------------------------------

// Rows removed and inserted around hidden ones: each row keeps its own job,
// the ids of jobs that left find nothing (also once their slots hold the
// jobs that arrived), and a command then acts on the job its row shows.
TEST_F(WatchTest, RowsKeepTheirJobsAsJobsComeAndGo) {
  LoadNumberedJobs(6);
  WatchOn();
  grid.HideRow(RowOf("J104.QDF"));
  const sorvane::form::JobStore::Id left1 = grid.RowData(RowOf("J101.QDF"));
  const sorvane::form::JobStore::Id left2 = grid.RowData(RowOf("J105.QDF"));
  Leave("J101");
  Leave("J105");
  form.tmr_Watch_Timer();
  Arrive("J1000");
  Arrive("J1010");
  form.tmr_Watch_Timer();
  EXPECT_EQ(AllRows(), (std::vector<std::string>{"J100.QDF", "J1000.QDF", "J1010.QDF",
                                                 "J102.QDF", "J103.QDF", "[J104.QDF]"}));
  ExpectEveryRowHoldsItsJob(form);
  EXPECT_EQ(form.Jobs().Find(left1), nullptr);
  EXPECT_EQ(form.Jobs().Find(left2), nullptr);

  Select(grid, {RowOf("J1010.QDF"), 1, RowOf("J1010.QDF"), 9});
  form.MnuPOPBHold_Click();
  EXPECT_EQ(drive.List(QueueDrive::Wait()), (std::vector<std::string>{"j1010.qdf"}));
  form.tmr_Watch_Timer();
  ExpectEveryRowHoldsItsJob(form);
}

// Jobs that come and go give their room back: after many ticks the form
// keeps the jobs of the rows, no more.
TEST_F(WatchTest, ChurnKeepsOnlyTheJobsOfTheRows) {
  LoadNumberedJobs(3);
  WatchOn();
  // Windows tells of a change a moment after it (so does Wine): the watch
  // then sees it at a later tick, and so may this test.
  const auto tickUntilLive = [&](std::size_t live) {
    for (int tick = 0; tick < 200 && form.Jobs().Live() != live; ++tick) {
      form.tmr_Watch_Timer();
      if (form.Jobs().Live() != live) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return form.Jobs().Live();
  };
  for (int round = 0; round < 40; ++round) {
    Arrive("CHURN");
    ASSERT_EQ(tickUntilLive(4), 4u) << round;
    Leave("CHURN");
    ASSERT_EQ(tickUntilLive(3), 3u) << round;
  }
  ExpectEveryRowHoldsItsJob(form);
}

// A job whose data file cannot be opened is its name and size alone: the
// find sees no text of it, the commands still reach it by its name.
TEST_F(WatchTest, AnUnreadableJobIsItsNameAndSizeOnly) {
  JobSpec job = Job("LOCKED");
  job.subject = "Secret subject";
  drive.Write(job);
  Arrive("OPEN");
  files.unreadable = "LOCKED.QDF";
  Load();
  const sorvane::form::StoredJob* locked = form.Jobs().OfRow(grid, RowOf("LOCKED.QDF"));
  ASSERT_NE(locked, nullptr);
  EXPECT_FALSE(locked->info.ReadError.empty());
  EXPECT_EQ(locked->info.Subject, "");
  EXPECT_GT(locked->info.Size, 0u);
  ExpectEveryRowHoldsItsJob(form);

  form.MnuPOPBFind_Click();
  form.txt_Find_Change("secret");
  EXPECT_TRUE(Names().empty());
  form.txt_Find_Change("locked");
  EXPECT_EQ(Names(), (std::vector<std::string>{"LOCKED.QDF"}));
  Select(grid, {1, 1, 1, 9});
  form.MnuPOPBHold_Click();
  EXPECT_EQ(drive.List(QueueDrive::Wait()), (std::vector<std::string>{"locked.qdf"}));
}

// ---- What a tick costs, and when it does nothing -------------------------------

TEST_F(WatchTest, AQuietFolderIsNeitherListedNorRead) {
  LoadNumberedJobs(5);
  WatchOn();
  const int listings = files.Listings();
  files.opened.clear();
  const std::vector<std::string> before = GridState();
  const std::size_t calls = view.log.size();
  for (int i = 0; i < 3; ++i) form.tmr_Watch_Timer();
  EXPECT_EQ(files.Listings(), listings);
  EXPECT_TRUE(files.opened.empty());
  EXPECT_EQ(GridState(), before);
  EXPECT_EQ(view.log.size(), calls);
}

TEST_F(WatchTest, AChangeCostsOneListingAndReadsOnlyTheNewJob) {
  LoadNumberedJobs(5);
  WatchOn();
  const int listings = files.Listings();
  files.opened.clear();
  Arrive("NEW");
  form.tmr_Watch_Timer();
  EXPECT_EQ(files.Listings(), listings + 1);
  EXPECT_EQ(files.opened, (std::vector<std::string>{"NEW.QDF", "NEW.qcf"}));
}

TEST_F(WatchTest, NoTickDuringAScan) {
  WriteJobs(drive, QueueDrive::Queue(), {"A", "B", "C"});
  Load();
  WatchOn();
  Arrive("D");
  const int listings = files.Listings();
  view.onProcessPendingEvents = [&] { form.tmr_Watch_Timer(); };
  form.cmd_GO_Click();
  view.onProcessPendingEvents = nullptr;
  EXPECT_EQ(files.Listings(), listings + 1);  // the scan's own
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.QDF", "B.QDF", "C.QDF", "D.QDF"}));
}

// A listing that fails (the share gone for a moment) says nothing of the
// jobs: every row stays, and the next tick lists again though the watch has
// nothing new to tell.
TEST_F(WatchTest, AFailedListingKeepsEveryRowAndIsTriedAgain) {
  WriteJobs(drive, QueueDrive::Queue(), {"A", "B"});
  Load();
  form.MnuPOPBWatch_Click();
  Leave("B");
  files.failListing = true;
  form.tmr_Watch_Timer();
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.QDF", "B.QDF"}));
  files.failListing = false;
  // The queue folder's listings: the alerts' \Errors, whose listing failed
  // too, is listed again as well.
  const auto queueListings = [&] {
    return std::count(files.listed.begin(), files.listed.end(), std::string(QueueDrive::kQueue));
  };
  const auto listings = queueListings();
  form.tmr_Watch_Timer();
  EXPECT_EQ(queueListings(), listings + 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.QDF"}));
}

// Another folder chosen: the watch follows it, and the rows are its jobs.
TEST_F(WatchTest, FollowsTheFolderChosen) {
  WriteJobs(drive, QueueDrive::Queue(), {"A"});
  WriteJobs(drive, QueueDrive::Wait(), {"W"});
  Load();
  WatchOn();
  form.Option3_Click(2);
  ASSERT_EQ(form.QueueFolder, QueueDrive::kWait);
  WriteJobs(drive, QueueDrive::Wait(), {"W2"});
  Arrive("Q2");
  form.tmr_Watch_Timer();
  EXPECT_EQ(Names(), (std::vector<std::string>{"W.QDF", "W2.QDF"}));
}

}  // namespace
}  // namespace form_test
