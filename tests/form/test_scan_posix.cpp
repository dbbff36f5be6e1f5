// The scan as the form runs it: busy around the listing, events between
// files, scans that never nest, options that follow the folder being listed,
// the counters and the selection counters, the grid a scan leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "environment.h"
#include "form_fixture.h"
#include "scan/number_format.h"
#include "form/queue_grid.h"
#include "scan/read_ahead.h"
#include "platform/paths.h"

namespace form_test {
namespace {

using sorvane::form::TextBox;


using Scan = FormTest;

// Events run once while the window still takes input, after the grid is
// emptied; then busy is on for the listing and every file, and off once the
// last file is in.
TEST_F(Scan, BusyAroundTheListingOnly) {
  WriteJobs(drive, "Mercury\\Queue", {"A", "B", "C"});
  Load();
  view.log.clear();
  view.busy.clear();
  view.repaintPaces.clear();

  std::vector<bool> busyAtEvents;
  std::vector<bool> scanningAtEvents;
  view.onProcessPendingEvents = [&] {
    busyAtEvents.push_back(view.Busy());
    scanningAtEvents.push_back(form.Scanning());
  };
  bool busyAtList = false;
  files.onList = [&](const std::string&) { busyAtList = view.Busy(); };
  form.cmd_GO_Click();

  EXPECT_EQ(view.busy, (std::vector<bool>{true, false}));
  EXPECT_TRUE(busyAtList);
  EXPECT_EQ(busyAtEvents, (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(scanningAtEvents, (std::vector<bool>{true, true, true, true}));
  EXPECT_FALSE(form.Scanning());
  // Repaints are paced while rows pour in, and immediate again afterwards.
  ASSERT_EQ(view.repaintPaces.size(), 2u);
  EXPECT_GT(view.repaintPaces[0], 0);
  EXPECT_EQ(view.repaintPaces[1], 0);
  EXPECT_LT(view.IndexOf("SetGridRepaintPace " + std::to_string(view.repaintPaces[0])),
            view.IndexOf("ProcessPendingEvents"));
  EXPECT_EQ(view.log.back(), "SetGridRepaintPace 0");
  // Counters reset to "0" before the grid is emptied and events run.
  EXPECT_LT(view.IndexOf("SetText txt_Info1=0"), view.IndexOf("ProcessPendingEvents"));
  EXPECT_EQ(grid.Rows(), 4);
}

// Scans never nest: a request made while one runs is dropped, whether it
// arrives as a button, a dispatched click or a direct call.
TEST_F(Scan, RequestDuringScanIsDropped) {
  WriteJobs(drive, "Mercury\\Queue", {"A", "B"});
  Load();
  const int listings = files.Listings();

  int requests = 0;
  view.onProcessPendingEvents = [&] {
    ++requests;
    EXPECT_TRUE(form.Scanning());
    form.cmd_GO_Click();
    form.Click("cmd_GO");
    form.LoadQueue();
  };
  form.cmd_GO_Click();

  EXPECT_EQ(requests, 3);  // once before the listing, once per file
  EXPECT_EQ(files.Listings(), listings + 1);
  EXPECT_FALSE(form.Scanning());
  EXPECT_EQ(view.busy, (std::vector<bool>{true, false, true, false}));
  // The one scan finished normally: two rows, no placeholder left.
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(view.texts[TextBox::txt_Info1], " 2");

  // Once it is over, the next request scans again.
  view.onProcessPendingEvents = nullptr;
  form.cmd_GO_Click();
  EXPECT_EQ(files.Listings(), listings + 2);
}

struct OptionDuringScanCase {
  const char* name;
  int before;  // Option3 index selected before the scan
  int group;   // the option clicked while the scan runs
  int index;
  const char* folder;  // QueueFolder during and after the scan
  const char* special;
  std::vector<std::string> names;  // the grid after the scan
};

const OptionDuringScanCase kOptionDuringScanCases[] = {
    {"Option3_2_in_queue", 1, 3, 2, QueueDrive::kQueue, "", {"Q1.QDF"}},
    {"Option3_3_in_queue", 1, 3, 3, QueueDrive::kQueue, "", {"Q1.QDF"}},
    {"Option3_1_in_wait", 2, 3, 1, QueueDrive::kWait, "\\Wait", {"W1.QDF"}},
    {"Option2_1_in_errors", 3, 2, 1, QueueDrive::kErrors, "\\Errors", {"E1.QDF"}},
    {"Option1_1_in_wait", 2, 1, 1, QueueDrive::kWait, "\\Wait", {"W1.QDF"}},
};

using OptionDuringScan = FormTestWithParam<OptionDuringScanCase>;

// A click on an option that arrives inside a scan is dropped with its
// request: the toolkit has already checked the clicked button, so the form
// checks the buttons of the folder being listed again, and QueueFolder and
// the grid keep showing that folder.
TEST_P(OptionDuringScan, IsDroppedAndTheButtonsGoBack) {
  const OptionDuringScanCase& c = GetParam();
  WriteJobs(drive, "Mercury\\Queue", {"Q1"});
  WriteJobs(drive, "Mercury\\Queue\\Wait", {"W1"});
  WriteJobs(drive, "Mercury\\Queue\\Errors", {"E1"});
  Load();
  form.Option3_Click(static_cast<std::int16_t>(c.before));
  const auto checkedBefore = view.checked;
  const int listings = files.Listings();

  bool clicked = false;
  std::vector<std::string> foldersDuringScan;
  view.onProcessPendingEvents = [&] {
    foldersDuringScan.push_back(form.QueueFolder);
    if (clicked) return;
    clicked = true;
    view.SetOptionChecked(c.group, c.index);  // what the toolkit does on a click
    ASSERT_TRUE(form.Click("Option" + std::to_string(c.group), c.index));
  };
  form.cmd_GO_Click();

  EXPECT_EQ(files.Listings(), listings + 1);
  EXPECT_EQ(files.listed.back(), c.folder);
  for (const std::string& folder : foldersDuringScan) EXPECT_EQ(folder, c.folder);
  EXPECT_EQ(form.QueueFolder, c.folder);
  EXPECT_EQ(form.SpecialSubfolder, c.special);
  EXPECT_EQ(view.checked, checkedBefore);
  EXPECT_EQ(Column(grid, 1), c.names);

  // The same click after the scan works.
  view.onProcessPendingEvents = nullptr;
  ASSERT_TRUE(form.Click("Option" + std::to_string(c.group), c.index));
  EXPECT_EQ(files.Listings(), listings + 2);
  EXPECT_EQ(view.checked[static_cast<std::size_t>(c.group)], c.index);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionDuringScan, ::testing::ValuesIn(kOptionDuringScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Closing the window during a scan stops the scan in order: after the entry
// it is on, no further row or event round, the window enabled again, the
// placeholder gone. The first scan included: a close during its first
// event round lists nothing. Outside a scan the window closes at once.
struct CloseDuringScanCase {
  const char* name;
  bool firstScan;
  int closeAtRound;  // the event round in which the close arrives (1: before the listing)
  std::vector<std::string> names;  // the rows the scan leaves
  int listings;                    // folders listed by the scan
};

const CloseDuringScanCase kCloseDuringScanCases[] = {
    {"first_scan_before_listing", true, 1, {}, 0},
    {"first_scan_after_first_row", true, 2, {"A.QDF"}, 1},
    {"rescan_after_third_row", false, 4, {"A.QDF", "B.QDF", "C.QDF"}, 1},
    {"rescan_after_last_row", false, 6, {"A.QDF", "B.QDF", "C.QDF", "D.QDF", "E.QDF"}, 1},
};

using CloseDuringScan = FormTestWithParam<CloseDuringScanCase>;

TEST_P(CloseDuringScan, StopsTheScanInOrder) {
  const CloseDuringScanCase& c = GetParam();
  WriteJobs(drive, "Mercury\\Queue", {"A", "B", "C", "D", "E"});
  EXPECT_TRUE(form.QueryUnload());
  if (!c.firstScan) Load();
  view.busy.clear();
  const int listingsBefore = files.Listings();

  int rounds = 0;
  std::vector<bool> answers;
  view.onProcessPendingEvents = [&] {
    if (++rounds == c.closeAtRound) answers.push_back(form.QueryUnload());
  };
  if (c.firstScan) {
    Load();
  } else {
    form.cmd_GO_Click();
  }

  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(rounds, c.closeAtRound);  // no event round after the stop
  EXPECT_EQ(files.Listings() - listingsBefore, c.listings);
  if (c.names.empty()) {
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 0), "001");
    EXPECT_EQ(grid.TextMatrix(1, 1), "");
  } else {
    EXPECT_EQ(Column(grid, 1), c.names);
  }
  // A box keeps its plain "0" until its count first changes.
  EXPECT_EQ(Counters(view)[0],
            c.names.empty() ? "0"
                            : sorvane::scan::FormatNumber(
                                  static_cast<std::int64_t>(c.names.size()), "# ##0"));
  EXPECT_EQ(view.busy, (std::vector<bool>{true, false}));
  EXPECT_FALSE(form.Scanning());
  // Once the scan has returned, the window is asked to close, once.
  EXPECT_EQ(view.closes, 1);
  EXPECT_EQ(view.log.back(), "Close");  // after the busy state and the pace end
  EXPECT_TRUE(form.QueryUnload());

  // A close asked for during one scan does not stop the next, nor close
  // the window after it.
  view.onProcessPendingEvents = nullptr;
  form.cmd_GO_Click();
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"A.QDF", "B.QDF", "C.QDF", "D.QDF", "E.QDF"}));
  EXPECT_EQ(view.closes, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseDuringScan, ::testing::ValuesIn(kCloseDuringScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same with reader threads reading ahead: the scan stops after the row
// it is on, and every reader has ended when the handler returns.
class ThreadedFiles : public RecordingFiles {
 public:
  bool ReadsOnSeveralThreads() override { return true; }
};

TEST_F(Scan, CloseDuringScanWithReadersEndsEveryReader) {
  std::vector<std::string> bases;
  for (int i = 0; i < 200; ++i) bases.push_back("J" + std::to_string(1000 + i));
  WriteJobs(drive, "Mercury\\Queue", bases);
  ThreadedFiles threaded;
  SorvaneForm other(view, threaded, launcher);
  const support::ScopedVariable readers("SORVANE_SCAN_READERS", "8");
  ASSERT_TRUE(other.Form_Load());

  int rounds = 0;
  int liveReadersSeen = 0;
  view.onProcessPendingEvents = [&] {
    liveReadersSeen = std::max(liveReadersSeen, sorvane::scan::ReadAhead::LiveReaders());
    if (++rounds == 11) {
      EXPECT_FALSE(other.QueryUnload());
    }
  };
  other.cmd_GO_Click();

  EXPECT_GT(liveReadersSeen, 0);  // the files were read ahead
  EXPECT_EQ(sorvane::scan::ReadAhead::LiveReaders(), 0);
  EXPECT_EQ(rounds, 11);
  ASSERT_EQ(other.MSFlexGrid1.Rows(), 11);
  EXPECT_EQ(Column(other.MSFlexGrid1, 1).back(), "J1009.QDF");
  EXPECT_EQ(Column(other.MSFlexGrid1, 6).back(), "Subject J1009");
  EXPECT_FALSE(other.Scanning());
}

TEST_F(Scan, FillsGridAndCounters) {
  JobSpec a = Job("Ab");  // letter case of the listing is kept
  a.re = 7;
  a.qif = "QF000001.QIF";
  a.subject = "First";
  WriteJob(drive, a);
  JobSpec b = Job("BB");
  b.date = "";  // no Date: header
  b.withControl = false;
  b.subject = "Second";
  WriteJob(drive, b);
  JobSpec c = Job("CC");
  c.re = 12;
  c.subject = "Third";
  WriteJob(drive, c);
  drive.Write("Mercury\\Queue\\EMPTY.QDF", "");
  drive.Write("Mercury\\Queue\\SUB.QDF\\X.QDF", "not listed");  // a folder named like a job
  drive.Write("Mercury\\Queue\\NOTE.TXT", "not a job");
  Load();

  EXPECT_EQ(grid.Rows(), 4);
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"Ab.QDF", "BB.QDF", "CC.QDF"}));
  EXPECT_EQ(Column(grid, 2), (std::vector<std::string>{"QF000001.QIF", "", ""}));
  EXPECT_EQ(Column(grid, 3), (std::vector<std::string>{"7", "0", "12"}));
  EXPECT_EQ(Column(grid, 6), (std::vector<std::string>{"First", "Second", "Third"}));
  EXPECT_EQ(grid.TextMatrix(2, 5), "~1899/12/30 00:00:00");
  EXPECT_EQ(grid.TextMatrix(1, 5).rfind("~2003/05/12 ", 0), 0u) << grid.TextMatrix(1, 5);

  std::int64_t bytes = 0;
  std::vector<std::string> sizes;
  for (const char* name : {"Ab.QDF", "BB.QDF", "CC.QDF"}) {
    const std::size_t size = drive.Read(QueueFile(name)).size();
    bytes += static_cast<std::int64_t>(size);
    sizes.push_back(std::to_string(size));
  }
  EXPECT_EQ(Column(grid, 4), sizes);
  EXPECT_EQ(view.texts[TextBox::txt_Info1], " 3");
  EXPECT_EQ(view.texts[TextBox::txt_Info2], sorvane::scan::FormatNumber(bytes, "# ### ##0"));
  EXPECT_EQ(view.texts[TextBox::txt_Info3], " 1");
}

// The counters move while files are still being read, not only at the end;
// each scan starts them from the plain "0".
TEST_F(Scan, CountersFollowTheScanLive) {
  WriteJobs(drive, "Mercury\\Queue", {"A", "B", "C", "D"});
  Load();

  std::vector<std::string> seen;
  view.onProcessPendingEvents = [&] {
    seen.push_back(view.texts[TextBox::txt_Info1]);
    // A slow share: longer than a repaint period.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  };
  view.history.clear();
  form.cmd_GO_Click();
  EXPECT_EQ(seen, (std::vector<std::string>{"0", " 1", " 2", " 3", " 4"}));
  EXPECT_EQ(view.texts[TextBox::txt_Info1], " 4");
  for (TextBox box : {TextBox::txt_Info1, TextBox::txt_Info2, TextBox::txt_Info3}) {
    ASSERT_FALSE(view.history[box].empty()) << NameOf(box);
    EXPECT_EQ(view.history[box].front(), "0") << NameOf(box);
  }
}

struct EmptyFolderCase {
  const char* name;
  bool removeFolder;
};

using EmptyAndMissingFolders = FormTestWithParam<EmptyFolderCase>;

TEST_P(EmptyAndMissingFolders, GiveOneEmptyRow) {
  if (GetParam().removeFolder) {
    std::filesystem::remove_all(drive.Native("Mercury"));
    sorvane::platform::ForgetFolderCache();
  }
  Load();
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.TextMatrix(1, 0), "001");
  for (int c = 1; c < 10; ++c) EXPECT_EQ(grid.TextMatrix(1, c), "") << c;
  EXPECT_EQ(Counters(view), (std::vector<std::string>{"0", "0", "0"}));
  EXPECT_EQ(view.busy, (std::vector<bool>{true, false}));
  EXPECT_FALSE(form.Scanning());
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyAndMissingFolders,
                         ::testing::Values(EmptyFolderCase{"empty_folder", false},
                                           EmptyFolderCase{"missing_folder", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One empty data file and one of 1500 bytes.
TEST_F(Scan, ByteCountersUseTheirPatterns) {
  drive.Write("Mercury\\Queue\\EMPTY.QDF", "");
  std::string data = "Subject: sized\r\n\r\n";
  data.resize(1500, 'x');
  drive.Write("Mercury\\Queue\\SIZED.QDF", data);
  Load();
  EXPECT_EQ(Counters(view), (std::vector<std::string>{" 1", " 1 500", " 1"}));
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.TextMatrix(1, 4), "1500");
}

// The grid raises SelChange and the front end forwards it; the counters take
// the selection as it stands, header row and column 0 included.
TEST_F(Scan, SelectionCountersFollowTheGrid) {
  WriteJobs(drive, "Mercury\\Queue", {"A", "B", "C", "D"});
  Load();

  struct Case {
    Selection selection;
    const char* v;
    const char* h;
  };
  const Case cases[] = {
      {{0, 2, 3, 2}, "4", "1"},  // the header row counts
      {{4, 9, 1, 1}, "4", "9"},  // corner above and left of the current cell
      {{2, 3, 2, 3}, "1", "1"},
      {{0, 0, 4, 9}, "5", "10"},
  };
  for (const Case& c : cases) {
    Select(grid, c.selection);
    form.MSFlexGrid1_SelChange();
    EXPECT_EQ(view.texts[TextBox::txt_NbSelV], c.v);
    EXPECT_EQ(view.texts[TextBox::txt_NbSelH], c.h);
  }
}

TEST_F(Scan, SetupGridResetsGridAndCounters) {
  WriteJobs(drive, "Mercury\\Queue", {"A", "B", "C"});
  Load();
  Select(grid, {1, 1, 3, 4});
  grid.SetCellPicture(SorvaneForm::kIconPicture);
  form.MSFlexGrid1_SelChange();
  EXPECT_EQ(view.texts[TextBox::txt_NbSelV], "3");

  form.SetupGrid();
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.TextMatrix(1, 0), "001");
  EXPECT_EQ(grid.TextMatrix(0, 1), "File Name ");
  EXPECT_EQ(grid.PictureAt(1, 1), sorvane::grid::PictureHandle{0});
  const auto [v, h] = sorvane::form::SelectionCounterTexts(grid);
  EXPECT_EQ(view.texts[TextBox::txt_NbSelV], v);
  EXPECT_EQ(view.texts[TextBox::txt_NbSelH], h);
  EXPECT_EQ(view.texts[TextBox::txt_NbSelV], "1");
}

using GridLayout = FormTestWithParam<int>;

// Column widths follow the width unit u = round(8.25 x twips per pixel) of
// the screen the view reports.
TEST_P(GridLayout, WidthsFollowTheViewsTwipsPerPixel) {
  view.twipsPerPixel = GetParam();
  view.gridCharPixels = 0;  // no text to fit: the design's multiples alone
  Load();
  EXPECT_EQ(grid.Cols(), 10);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.FixedCols(), 1);
  EXPECT_EQ(Headers(grid), kHeaders);
  const int u = static_cast<int>(8.25 * GetParam() + 0.5);
  const int multiples[10] = {3, 8, 2, 3, 7, 18, 25, 15, 25, 25};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(grid.ColWidth(c), multiples[c] * u) << c;
}

INSTANTIATE_TEST_SUITE_P(TwipsPerPixel, GridLayout, ::testing::Values(15, 12, 10));

}  // namespace
}  // namespace form_test
