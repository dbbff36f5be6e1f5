// The queue grid: layout, row writing, the scan over real temporary folders,
// the window's hooks around it, and the selection counters.
#include "form/queue_grid.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scan/read_ahead.h"
#include "platform/paths.h"
#include "half_read_reader.h"
#include "scan_fixtures.h"

namespace {

namespace g = sorvane::grid;
namespace f = sorvane::form;
namespace p = sorvane::platform;
namespace q = sorvane::queue;
using scan_test::TempDrive;

// Tests the queue grid's layout, the writing of one job row, LoadQueue's scan of a data-file
// folder and the selection counter texts. Most scans run over real temporary folders; others go
// through file services that slow the listing, fail one file or list many files from memory.
// RecordingHost stands in for the window: the scan calls its hooks (counter texts, SelChange,
// pending events, busy and idle), and each call is logged with the grid's row count at that
// moment, so a test can check their order. Scan bundles a grid, that host and the totals, and Run
// may be called twice on the same grid to test a rescan.
constexpr char kFolder[] = "Q:\\Mercury\\Queue";
// The same queue folder as kFolder, in the temporary drive's relative form; tests write files
// through this path while the scan sees kFolder.
constexpr char kNativeQueue[] = "Mercury/Queue";
// The date text a row gets when no date was found: a job with no Date header, an unreadable file,
// or a job whose date was never set.
constexpr char kZeroDate[] = "~1899/12/30 00:00:00";

std::string InQueue(const std::string& name) { return std::string(kNativeQueue) + "/" + name; }

// `size` bytes: a small header block, then body filler.
std::string JobBytes(std::size_t size, const std::string& subject = "x") {
  // Header first, then 'b' filler up to `size`; resize also cuts the header when `size` is
  // smaller. JobBytes(100) is the 14-byte header and 86 fillers; JobBytes(10) is just "Subject:
  // x".
  std::string t = "Subject: " + subject + "\r\n\r\n";
  if (t.size() < size) t.append(size - t.size(), 'b');
  t.resize(size);
  return t;
}

// Every column, so a comparison also catches text left in columns a test does not name.
std::vector<std::string> RowCells(const g::FlexGridModel& grid, int row) {
  std::vector<std::string> cells;
  for (int c = 0; c < grid.Cols(); ++c) cells.push_back(grid.TextMatrix(row, c));
  return cells;
}

// Records what the scan asks of the window, with the grid's shape at that
// moment.
class RecordingHost : public f::QueueGridScan {
 public:
  // The host is itself the scan over kFolder; grid_ is kept only so each log entry can record the
  // grid's shape.
  explicit RecordingHost(g::FlexGridModel& grid) : QueueGridScan(grid, kFolder), grid_(grid) {}
  void ProcessPendingEvents() override {
    // Column 0 of the last row is the placeholder's number while the scan runs, such as "001" or
    // "002".
    log.push_back("events rows=" + std::to_string(grid_.Rows()) +
                  " last=" + grid_.TextMatrix(grid_.Rows() - 1, 0));
  }
  void BeginBusy() override { log.push_back("busy"); }
  void EndBusy() override { log.push_back("idle rows=" + std::to_string(grid_.Rows())); }
  void SetCounterTexts(const std::string& a, const std::string& b,
                       const std::string& c) override {
    log.push_back("counters [" + a + "|" + b + "|" + c + "] rows=" +
                  std::to_string(grid_.Rows()));
    // Only the latest texts are kept, so tests check the counters as the scan left them.
    info = {a, b, c};
  }
  void SelChange() override { log.push_back("selchange rows=" + std::to_string(grid_.Rows())); }

  std::vector<std::string> log;
  std::vector<std::string> info;

 private:
  const g::FlexGridModel& grid_;
};

struct Scan {
  g::FlexGridModel grid{2, f::kQueueGridCols, 1, 1};
  RecordingHost host{grid};
  f::ScanTotals totals;

  // Each Run replaces totals; the grid keeps whatever rows and pictures the last run left, which a
  // rescan must clear.
  void Run(p::FileServices& fs = p::RealFileServices()) {
    // 124 is the width unit that WidthUnit gives for 8.25 pt at 15 twips per pixel.
    totals = f::LoadQueue(host, 124, fs);
  }
};

// ---- Layout ----------------------------------------------------------------

TEST(SetupGrid, EmptiesADirtyGridToHeadersAndTheFirstPlaceholder) {
  // A grid with the wrong shape, stray text and pictures at (1,1) and (2,3); SetupGrid must clear
  // all of it, not just add headers.
  g::FlexGridModel grid(6, 4, 1, 1);
  grid.SetTextMatrix(3, 2, "old");
  grid.SetRow(2);
  grid.SetCol(3);
  grid.SetCellPicture(7);
  grid.SetRow(1);
  grid.SetCol(1);
  grid.SetCellPicture(7);

  f::SetupGrid(grid, 124);

  EXPECT_EQ(grid.Rows(), 2);
  ASSERT_EQ(grid.Cols(), 10);
  const std::vector<std::string> headers = {"N\xC2\xB0 ", "File Name ", "QIF ", "Re ",
                                            "Size: ", "Date: ", "Subject: ", "From: ",
                                            "To: ", "ReturnPath: "};
  EXPECT_EQ(RowCells(grid, 0), headers);
  const std::vector<std::string> row1 = {"001", "", "", "", "", "", "", "", "", ""};
  EXPECT_EQ(RowCells(grid, 1), row1);
  // The picture placed on row 1 before setup must be gone.
  EXPECT_EQ(grid.PictureAt(1, 1), 0u);

  // Each width is a whole multiple of the unit 124: 3×124=372, 8×124=992, 18×124=2232,
  // 25×124=3100.
  const int widths[] = {372, 992, 248, 372, 868, 2232, 3100, 1860, 3100, 3100};
  const g::Alignment R = g::Alignment::kRight, L = g::Alignment::kLeft;
  const g::Alignment aligns[] = {R, L, L, R, R, L, L, L, L, L};
  for (int c = 0; c < 10; ++c) {
    EXPECT_EQ(grid.ColWidth(c), widths[c]) << "column " << c;
    EXPECT_EQ(grid.ColAlignment(c), aligns[c]) << "column " << c;
  }
}

TEST(SetupGrid, WidthsFollowTheUnit) {
  g::FlexGridModel grid(2, 10, 1, 1);
  f::SetupGrid(grid, 99);
  // The same multiples as above, at a unit of 99.
  const int multiples[] = {3, 8, 2, 3, 7, 18, 25, 15, 25, 25};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(grid.ColWidth(c), multiples[c] * 99) << "column " << c;
}

TEST(WidthUnit, IsFontPointsTimesTwipsPerPixelRounded) {
  struct Case { double points; int twipsPerPixel; int unit; };
  // Unit = points × twips per pixel, rounded: 8.25×15=123.75 gives 124, and 8.25×10=82.5 gives 83
  // because halves round up.
  const Case cases[] = {
      {8.25, 15, 124},  // 96 DPI: 123.75
      {8.25, 12, 99},   // 120 DPI: exactly 99
      {8.25, 10, 83},   // 144 DPI: 82.5, halves round away from zero
      {8.25, 8, 66},    // 180 DPI
      {10.0, 15, 150},
  };
  for (const Case& c : cases)
    EXPECT_EQ(f::WidthUnit(c.points, c.twipsPerPixel), c.unit)
        << c.points << " pt at " << c.twipsPerPixel << " twips per pixel";
}

// ---- AddQueueRow -----------------------------------------------------------

TEST(AddQueueRow, WritesTheRowAndTheNextPlaceholder) {
  struct Case {
    const char* path;
    std::int16_t re;
    std::uint64_t size;
    int rowsBefore;
    const char* name;
    const char* reText;
    const char* sizeText;
    const char* placeholder;
  };
  // The job fills row rowsBefore-1, the old placeholder, and a new placeholder follows it. With 2
  // rows before, row 1 gets "1" and the placeholder reads "002"; with 1000 or 40000 no padding is
  // added, and no 16-bit row limit applies.
  const Case cases[] = {
      {"Q:\\Mercury\\Queue\\AB12.QDF", 5, 1500, 2, "AB12.QDF", "5", "1500", "002"},
      {"Q:\\Mercury\\Queue\\x.qdf", -3, 5000000000ull, 2, "x.qdf", "-3", "5000000000", "002"},
      {"Q:\\Mercury\\Queue\\n.QDF", 0, 1, 1000, "n.QDF", "0", "1", "1000"},
      {"Q:\\Mercury\\Queue\\n.QDF", 0, 1, 40000, "n.QDF", "0", "1", "40000"},
      // A path not longer than the folder and "\" has no name part.
      {"Q:\\Mercury\\Queue\\", 0, 1, 2, "", "0", "1", "002"},
      {"Q:\\X", 0, 1, 2, "", "0", "1", "002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    g::FlexGridModel grid(2, 10, 1, 1);
    f::SetupGrid(grid, 124);
    grid.SetRows(c.rowsBefore);
    q::QueueJobInfo job;
    job.Path = c.path;
    job.Re = c.re;
    job.Size = c.size;
    job.QifName = "QIFNAME1.QIF";
    job.Subject = "subject";
    job.From = "from";
    job.To = "to";
    job.ReturnPath = "<rp>";

    // The name column is the path with kFolder and its separator cut off; a path no longer than
    // that leaves it empty.
    f::AddQueueRow(grid, job, kFolder);

    // The row AddQueueRow filled: the old last row, numbered without padding.
    const int r = c.rowsBefore - 1;
    ASSERT_EQ(grid.Rows(), c.rowsBefore + 1);
    const std::vector<std::string> row = {std::to_string(r), c.name,   "QIFNAME1.QIF",
                                          c.reText,           c.sizeText, kZeroDate,
                                          "subject",          "from",   "to",
                                          "<rp>"};
    EXPECT_EQ(RowCells(grid, r), row);
    const std::vector<std::string> next = {c.placeholder, "", "", "", "", "", "", "", "", ""};
    EXPECT_EQ(RowCells(grid, r + 1), next);
  }
}

// ---- Scan over real folders ------------------------------------------------

struct FolderCase {
  const char* label;
  // Each pair is a file name in the queue folder and its exact bytes.
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::vector<std::string> dirs;
  // False leaves the queue folder missing, which must scan like an empty one.
  bool makeQueueFolder;
  // Only columns 0, 1 and 4 are checked: row number, file name and size.
  std::vector<std::vector<std::string>> rows;  // columns 0, 1, 4 of rows 1..
  std::vector<std::string> counters;
  f::ScanTotals totals;
};

class LoadQueueFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(LoadQueueFolder, ShowsOneRowPerNonEmptyDataFile) {
  const FolderCase& c = GetParam();
  TempDrive drive('Q');
  if (c.makeQueueFolder) drive.MakeDir(kNativeQueue);
  for (const auto& [name, bytes] : c.files) drive.Write(InQueue(name), bytes);
  for (const std::string& dir : c.dirs) drive.MakeDir(InQueue(dir));

  Scan scan;
  scan.Run();

  // One header row plus the expected rows; with no job the placeholder "001" stays, so the empty
  // cases list it as a row.
  ASSERT_EQ(scan.grid.Rows(), 1 + static_cast<int>(c.rows.size()));
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(scan.grid.TextMatrix(r, 0), c.rows[i][0]);
    EXPECT_EQ(scan.grid.TextMatrix(r, 1), c.rows[i][1]);
    EXPECT_EQ(scan.grid.TextMatrix(r, 4), c.rows[i][2]);
  }
  // The three texts are job count, byte total and empty-file count. The expected values pad
  // non-zero counts with leading spaces, while zero shows as a bare "0".
  EXPECT_EQ(scan.host.info, c.counters);
  EXPECT_EQ(scan.totals.jobs, c.totals.jobs);
  EXPECT_EQ(scan.totals.bytes, c.totals.bytes);
  EXPECT_EQ(scan.totals.empty, c.totals.empty);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, LoadQueueFolder,
    ::testing::Values(
        FolderCase{"EmptyFolder", {}, {}, true, {{"001", "", ""}}, {"0", "0", "0"}, {0, 0, 0}},
        FolderCase{"MissingFolder", {}, {}, false, {{"001", "", ""}}, {"0", "0", "0"}, {0, 0, 0}},
        FolderCase{"ThreeJobs",
                   {{"A.QDF", JobBytes(100)}, {"B.QDF", JobBytes(200)}, {"C.QDF", JobBytes(300)}},
                   {},
                   true,
                   {{"1", "A.QDF", "100"}, {"2", "B.QDF", "200"}, {"3", "C.QDF", "300"}},
                   {" 3", "  600", "0"},
                   {3, 600, 0}},
        FolderCase{"ZeroLengthAndFifteenHundredBytes",
                   {{"J.QDF", JobBytes(1500)}, {"Z.QDF", ""}},
                   {},
                   true,
                   {{"1", "J.QDF", "1500"}},
                   {" 1", " 1 500", " 1"},
                   {1, 1500, 1}},
        FolderCase{"OnlyZeroLengthFiles",
                   {{"Y.QDF", ""}, {"Z.QDF", ""}},
                   {},
                   true,
                   {{"001", "", ""}},
                   {"0", "0", " 2"},
                   {0, 0, 2}},
        FolderCase{"SubfolderNamedLikeADataFile",
                   {{"A.QDF", JobBytes(10)}},
                   {"X.QDF", "sub.qdf"},
                   true,
                   {{"1", "A.QDF", "10"}},
                   {" 1", "  10", "0"},
                   {1, 10, 0}},
        // Hidden files are listed and counted but read as absent.
        FolderCase{"HiddenDataFile",
                   {{".A.QDF", JobBytes(50)}},
                   {},
                   true,
                   {{"1", ".A.QDF", "0"}},
                   {" 1", "  0", "0"},
                   {1, 0, 0}},
        FolderCase{"OtherExtensionsAreNotListed",
                   {{"A.QCF", JobBytes(10)}, {"A.TXT", JobBytes(10)}, {"B.QDFX", JobBytes(10)},
                    {"QDF", JobBytes(10)}, {"c.qdf", JobBytes(20)}},
                   {},
                   true,
                   {{"1", "c.qdf", "20"}},
                   {" 1", "  20", "0"},
                   {1, 20, 0}},
        // Listing order is by upper-cased name; names keep their letter case.
        FolderCase{"LetterCaseKeptInListingOrder",
                   {{"_x.qdf", JobBytes(1)}, {"b.qdf", JobBytes(2)}, {"MiXeD.QdF", JobBytes(3)},
                    {"A.QDF", JobBytes(4)}},
                   {},
                   true,
                   {{"1", "A.QDF", "4"}, {"2", "b.qdf", "2"}, {"3", "MiXeD.QdF", "3"},
                    {"4", "_x.qdf", "1"}},
                   {" 4", "  10", "0"},
                   {4, 10, 0}}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.label); });

TEST(LoadQueue, FillsEveryColumnFromTheJobFiles) {
  TempDrive drive('Q');
  const std::string data =
      "Received: from x\r\n"
      "Return-Path: <r@s.example>\r\n"
      "From: Ann <a@b.example>\r\n"
      "To: c@d.example\r\n"
      "Subject: Quarterly report\r\n"
      "Date: Mon, 12 May 2003 14:33:20 +0200\r\n"
      "\r\n"
      "From: body@line.example\r\n";
  // The body's own "From:" line comes after the blank line and must not fill the From column.
  drive.Write(InQueue("JOB1.QDF"), data);
  // Upper-case names: the control path ends in ".qcf" and is found anyway.
  drive.Write(InQueue("JOB1.QCF"), "JOB1 CONTROL LINE: 5 READY\r\nDI: --------.---\r\nDI: ABCDEFGH.QIF\r\n");
  drive.Write(InQueue("JOB2.QDF"), "Subject: no date\r\n\r\nbody\r\n");

  Scan scan;
  scan.Run();

  ASSERT_EQ(scan.grid.Rows(), 3);
  // The date is moved from +0200 to UTC, so 14:33:20 shows as 12:33:20 after the "~". Re and QIF
  // come from the control file, and the QIF column takes the .QIF entry, not the dashed one.
  const std::vector<std::string> job1 = {"1",
                                         "JOB1.QDF",
                                         "ABCDEFGH.QIF",
                                         "5",
                                         std::to_string(data.size()),
                                         "~2003/05/12 12:33:20",
                                         "Quarterly report",
                                         "Ann <a@b.example>",
                                         "c@d.example",
                                         "<r@s.example>"};
  EXPECT_EQ(RowCells(scan.grid, 1), job1);
  // JOB2 has no control file, so QIF is empty and Re is 0; its size 26 is 18 bytes of header line,
  // 2 of the blank line and 6 of "body\r\n".
  const std::vector<std::string> job2 = {"2", "JOB2.QDF", "", "0", "26", kZeroDate,
                                         "no date", "", "", ""};
  EXPECT_EQ(RowCells(scan.grid, 2), job2);
}

TEST(LoadQueue, TellsTheWindowWhatItDoesInOrder) {
  TempDrive drive('Q');
  drive.Write(InQueue("A.QDF"), JobBytes(40));
  drive.MakeDir(InQueue("D.QDF"));
  drive.Write(InQueue("Z.QDF"), "");

  Scan scan;
  // Starting with 5 rows shows that the counters are reset before the grid is cut back to 2 rows.
  scan.grid.SetRows(5);
  scan.Run();

  const std::vector<std::string> expected = {
      "counters [0|0|0] rows=5",  // boxes reset before the grid is
      "selchange rows=2",
      "events rows=2 last=001",
      "busy",
      "counters [ 1|  40|0] rows=3",
      "events rows=3 last=002",
      // the directory D.QDF: neither counted nor followed by events
      "counters [ 1|  40| 1] rows=3",
      "events rows=3 last=002",
      "idle rows=3",  // the placeholder goes after the window is enabled
  };
  // D.QDF is a folder and leaves no trace in the log; empty Z.QDF raises only the third counter.
  // The log ends at "idle rows=3".
  EXPECT_EQ(scan.host.log, expected);
  // After idle the trailing placeholder is removed, leaving the header and A.QDF's row.
  EXPECT_EQ(scan.grid.Rows(), 2);
  EXPECT_EQ(scan.grid.TextMatrix(1, 1), "A.QDF");
}

// A listing that takes long (a large folder on a slow share) keeps the
// window painting and ends as soon as a stop is asked for: nothing is
// read, the grid is the empty one and the window is enabled again.
class SlowListing : public p::ForwardingFileServices {
 public:
  // Pretends the listing is 10000 entries long and asks keepGoing before each one.
  SlowListing() : ForwardingFileServices(p::RealFileServices()) {}
  using ForwardingFileServices::List;
  bool List(const std::string& folder, std::string_view pattern, std::vector<p::DirEntry>& out,
            const p::KeepListing& keepGoing) override {
    // Each pulse of the real listing asks keepGoing; here every entry does.
    out.clear();
    for (int i = 0; i < 10000; ++i) {
      if (keepGoing && !keepGoing()) {
        out.clear();
        // A stopped listing reports success with nothing in it, so the scan finds no job rather
        // than an error.
        return true;
      }
      ++entriesListed;
    }
    // When not stopped, the real listing runs with no callback.
    return ForwardingFileServices::List(folder, pattern, out, nullptr);
  }
  int entriesListed = 0;
};

class StoppingHost : public RecordingHost {
 public:
  using RecordingHost::RecordingHost;
  void WhileWaiting() override { ++waits; }
  // Becomes true only after the third wait, so the stop lands partway through the listing.
  bool StopRequested() override { return waits >= 3; }
  int waits = 0;
};

TEST(LoadQueue, StopDuringTheListingEndsIt) {
  TempDrive drive('Q');
  drive.Write(InQueue("A.QDF"), JobBytes(40));
  SlowListing fs;
  g::FlexGridModel grid{2, f::kQueueGridCols, 1, 1};
  StoppingHost host(grid);
  const f::ScanTotals totals = f::LoadQueue(host, 124, fs, sorvane::scan::ReaderPlan{4, 4});
  // Three waits but only two entries: the listing stopped at the check that followed the third
  // wait, not when the listing ended.
  EXPECT_EQ(host.waits, 3);
  EXPECT_EQ(fs.entriesListed, 2);
  EXPECT_EQ(totals.jobs, 0);
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.TextMatrix(1, 0), "001");
  EXPECT_EQ(host.log.back(), "idle rows=2");
  // Stopping early must leave no reader threads running.
  EXPECT_EQ(sorvane::scan::ReadAhead::LiveReaders(), 0);
}

// What the listing cannot tell is found by the reader: a link to a job is
// a job, a link to a folder is skipped, a link that leads nowhere is no
// job and gets no row, an empty file is counted, a hidden
// one is a job read as absent. The same with readers and without.
TEST(LoadQueue, ReaderFindsWhatTheListingDoesNotSay) {
  TempDrive drive('Q');
  drive.Write(InQueue("B.QDF"), JobBytes(40, "real"));
  drive.Write(InQueue("E.QDF"), "");
  drive.Write(InQueue(".H.QDF"), JobBytes(30));
  drive.MakeDir(InQueue("SUB"));
  const std::string queue = drive.Native(kNativeQueue);
  std::filesystem::create_symlink(queue + "/B.QDF", queue + "/L1.QDF");
  std::filesystem::create_directory_symlink(queue + "/SUB", queue + "/L2.QDF");
  std::filesystem::create_symlink(queue + "/NOWHERE", queue + "/L3.QDF");
  // Called after the folder changes outside the scan and before scanning, as in the other tests
  // that add or remove files between scans.
  p::ForgetFolderCache();
  // The same result is required with one reader and with four.
  for (const int readers : {1, 4}) {
    g::FlexGridModel grid{2, f::kQueueGridCols, 1, 1};
    RecordingHost host(grid);
    const f::ScanTotals totals =
        f::LoadQueue(host, 124, p::RealFileServices(),
                     sorvane::scan::ReaderPlan{readers, readers});
    SCOPED_TRACE(std::to_string(readers) + " readers");
    // The header plus rows for .H, B and L1; the folder link and the dangling link get none, and
    // the empty E is only counted. ".H" sorts first.
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.TextMatrix(1, 1), ".H.QDF");
    EXPECT_EQ(grid.TextMatrix(1, 4), "0");
    EXPECT_EQ(grid.TextMatrix(2, 1), "B.QDF");
    EXPECT_EQ(grid.TextMatrix(3, 1), "L1.QDF");
    EXPECT_EQ(grid.TextMatrix(3, 6), "real");
    EXPECT_EQ(totals.jobs, 3);
    EXPECT_EQ(totals.empty, 1);
    // 80 bytes is B's 40 plus 40 more through the link L1; the hidden file counts as 0.
    EXPECT_EQ(totals.bytes, 80);
  }
}

TEST(LoadQueue, RescanStartsAfreshAndDropsFlags) {
  TempDrive drive('Q');
  for (const char* name : {"A.QDF", "B.QDF", "C.QDF"}) drive.Write(InQueue(name), JobBytes(10));
  Scan scan;
  scan.Run();
  ASSERT_EQ(scan.grid.Rows(), 4);
  scan.grid.SetRow(2);
  scan.grid.SetCol(3);
  // A flag picture on row 2, column 3, which the rescan must clear.
  scan.grid.SetCellPicture(9);
  std::filesystem::remove(drive.Native(InQueue("B.QDF")));
  p::ForgetFolderCache();

  scan.host.log.clear();
  scan.Run();

  // B is gone, so C moves up to row 2 and is renumbered "2"; the rescan builds the grid again
  // rather than patching it.
  ASSERT_EQ(scan.grid.Rows(), 3);
  EXPECT_EQ(scan.grid.TextMatrix(2, 1), "C.QDF");
  EXPECT_EQ(scan.grid.TextMatrix(2, 0), "2");
  for (int r = 0; r < scan.grid.Rows(); ++r) EXPECT_EQ(scan.grid.PictureAt(r, 3), 0u);
  ASSERT_FALSE(scan.host.log.empty());
  EXPECT_EQ(scan.host.log.front().substr(0, 17), "counters [0|0|0] ");
  // Two ten-byte files are left: 2 jobs and 20 bytes.
  EXPECT_EQ(scan.host.info, (std::vector<std::string>{" 2", "  20", "0"}));
}

// Real files, except that reading one named data file fails.
class UnreadableDataFile : public p::ForwardingFileServices {
 public:
  enum class Fault { kOpenFails, kReadFailsMidway };
  UnreadableDataFile(std::string path, Fault fault)
      : ForwardingFileServices(p::RealFileServices()), path_(std::move(path)), fault_(fault) {}

  p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck check,
                               p::ReadScratch* scratch) override {
    // The real open runs first, so size and state come from the file system.
    p::OpenedFile f = ForwardingFileServices::OpenForReading(path, check, scratch);
    // Only the one named path is touched, and only when the real open succeeded.
    if (path != path_ || f.state != p::OpenedFile::State::kOpen) return f;
    if (fault_ == Fault::kOpenFails) {
      // The open is reported unreadable and its reader dropped.
      f.state = p::OpenedFile::State::kUnreadable;
      f.reader.reset();
    } else {
      // The opened file keeps its state but reads through support::HalfReadReader.
      f.reader = std::make_unique<support::HalfReadReader>();
    }
    return f;
  }

 private:
  std::string path_;
  Fault fault_;
};

class LoadQueueUnreadable : public ::testing::TestWithParam<UnreadableDataFile::Fault> {};

// The row shows the name and the size the file system gives (sorvane-list
// prints the same row), nothing read from inside the file; the counters
// count its bytes.
TEST_P(LoadQueueUnreadable, ShowsTheNameAndSizeOnlyAndGoesOn) {
  TempDrive drive('Q');
  drive.Write(InQueue("A.QDF"), "Subject: first\r\n\r\n");
  drive.Write(InQueue("B.QDF"), "Subject: locked\r\nDate: Mon, 12 May 2003 14:33:20 +0200\r\n\r\n");
  drive.Write(InQueue("B.QCF"), "JOB B TRIES        7 READY\r\nDI: ABCDEFGH.QIF\r\n");
  drive.Write(InQueue("C.QDF"), "Subject: third\r\n\r\n");
  // The path as the scan forms it, with kFolder and a backslash.
  UnreadableDataFile fs(std::string(kFolder) + "\\B.QDF", GetParam());

  Scan scan;
  scan.Run(fs);

  ASSERT_EQ(scan.grid.Rows(), 4);
  const std::string size = std::to_string(drive.Read(InQueue("B.QDF")).size());
  // Although B.QCF exists, QIF stays empty and Re is 0; only the name and the size the file system
  // gave are shown.
  const std::vector<std::string> nameAndSize = {"2", "B.QDF", "", "0", size, kZeroDate,
                                                "", "", "", ""};
  EXPECT_EQ(RowCells(scan.grid, 2), nameAndSize);
  EXPECT_EQ(scan.grid.TextMatrix(1, 6), "first");
  EXPECT_EQ(scan.grid.TextMatrix(3, 6), "third");
  // 94 bytes: 18 for A, 58 for B and 18 for C, so the unreadable file's bytes are still counted.
  EXPECT_EQ(scan.host.info, (std::vector<std::string>{" 3", "  94", "0"}));
  // Five rows at idle: the header, three jobs and the placeholder that is removed afterwards.
  EXPECT_EQ(scan.host.log.back(), "idle rows=5");
}

INSTANTIATE_TEST_SUITE_P(Faults, LoadQueueUnreadable,
                         ::testing::Values(UnreadableDataFile::Fault::kOpenFails,
                                           UnreadableDataFile::Fault::kReadFailsMidway),
                         [](const auto& info) {
                           return info.param == UnreadableDataFile::Fault::kOpenFails
                                      ? "OpenFails"
                                      : "ReadFailsMidway";
                         });

// 1 GiB and 2 GiB make 3221225472 bytes, beyond a signed 32-bit int.
TEST(LoadQueue, ByteTotalIsSixtyFourBit) {
  TempDrive drive('Q');
  drive.MakeDir(kNativeQueue);
  // Sparse files: a header block, then a hole up to the size.
  const std::pair<const char*, off_t> files[] = {{"A.QDF", off_t{1} << 30},
                                                 {"B.QDF", off_t{2} << 30}};
  for (const auto& [name, size] : files) {
    const std::string path = drive.Native(InQueue(name));
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // 16 bytes: the subject line and the blank line.
    ASSERT_EQ(::write(fd, "Subject: big\r\n\r\n", 16), 16);
    // Extends the file to its full size without writing the rest.
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
  }
  p::ForgetFolderCache();

  Scan scan;
  scan.Run();

  ASSERT_EQ(scan.grid.Rows(), 3);
  EXPECT_EQ(scan.grid.TextMatrix(1, 4), "1073741824");
  EXPECT_EQ(scan.grid.TextMatrix(2, 4), "2147483648");
  // Every digit shows; those beyond the pattern's places go to its first one.
  EXPECT_EQ(scan.host.info[1], "3221 225 472");
  EXPECT_EQ(scan.totals.bytes, 3221225472LL);
}

// A folder of `count` ten-byte data files that exist only in memory; every
// other call goes to the real file system, which the scan never reaches.
class ManyJobs : public p::ForwardingFileServices {
 public:
  // Any path ending in ".QDF" (matched case-sensitively) exists, opens with size 10 and has no
  // lines; every other path exists nowhere.
  explicit ManyJobs(int count) : ForwardingFileServices(p::RealFileServices()), count_(count) {}

  bool FileExists(const std::string& path) override { return IsData(path); }
  bool PathExists(const std::string& path) override { return IsData(path); }
  p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck, p::ReadScratch*) override {
    p::OpenedFile f;
    if (!IsData(path)) return f;
    f.state = p::OpenedFile::State::kOpen;
    f.size = 10;
    f.reader = std::make_unique<EmptyReader>();
    return f;
  }
  bool List(const std::string&, std::string_view, std::vector<p::DirEntry>& out,
            const p::KeepListing&) override {
    out.clear();
    char name[16];
    for (int i = 1; i <= count_; ++i) {
      // Names J0000001.QDF to J0200000.QDF: 12 characters plus the terminator, within the 16-byte
      // buffer, and in listing order.
      std::snprintf(name, sizeof name, "J%07d.QDF", i);
      out.push_back({name, p::EntryKind::kFile});
    }
    return true;
  }

 private:
  class EmptyReader : public p::LineReader {
   public:
    Status ReadLine(std::string& line) override {
      line.clear();
      // The reader is at its end at once, so each job has a size and no header text.
      return Status::kEnd;
    }
  };
  static bool IsData(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".QDF") == 0;
  }
  int count_;
};

TEST(LoadQueue, TwoHundredThousandJobsScanFully) {
  ManyJobs fs(200000);
  Scan scan;
  scan.Run(fs);

  // 200000 job rows plus the header, with the placeholder removed at the end.
  ASSERT_EQ(scan.grid.Rows(), 200001);
  // Rows 32767 and 32768 straddle the signed 16-bit limit, so row numbers and names must go on
  // past it.
  EXPECT_EQ(scan.grid.TextMatrix(32767, 0), "32767");
  EXPECT_EQ(scan.grid.TextMatrix(32768, 1), "J0032768.QDF");
  EXPECT_EQ(scan.grid.TextMatrix(200000, 0), "200000");
  EXPECT_EQ(scan.grid.TextMatrix(200000, 1), "J0200000.QDF");
  EXPECT_EQ(scan.grid.TextMatrix(200000, 4), "10");
  // 200000 files of 10 bytes make 2 000 000 bytes.
  EXPECT_EQ(scan.host.info, (std::vector<std::string>{"200 000", "2 000 000", "0"}));
  EXPECT_EQ(scan.totals.jobs, 200000);
}

// ---- Selection counters ----------------------------------------------------

TEST(SelectionCounterTexts, CountRowsAndColumnsSpannedHeaderIncluded) {
  struct Case { int row, col, rowSel, colSel; const char* v; const char* h; };
  // Each count is the number of rows or columns between the current cell and the selection's far
  // corner, both ends included, in either direction. From row 3 to row 1 gives 3; from column 2 to
  // column 5 gives 4; from row 0 to row 3 gives 4, the header row included.
  const Case cases[] = {
      {0, 1, 3, 1, "4", "1"},   // header row counted
      {3, 2, 1, 5, "3", "4"},   // corner above the current cell
      {2, 6, 2, 2, "1", "5"},   // corner left of it
      {4, 4, 4, 4, "1", "1"},
      {0, 0, 12, 9, "13", "10"},
  };
  for (const Case& c : cases) {
    // A fresh 13-row, 10-column grid for each case, so no earlier selection carries over.
    g::FlexGridModel grid(13, 10, 1, 1);
    grid.SetRow(c.row);
    grid.SetCol(c.col);
    grid.SetRowSel(c.rowSel);
    grid.SetColSel(c.colSel);
    const auto [v, h] = f::SelectionCounterTexts(grid);
    EXPECT_EQ(v, c.v) << c.row << "," << c.col << " to " << c.rowSel << "," << c.colSel;
    EXPECT_EQ(h, c.h) << c.row << "," << c.col << " to " << c.rowSel << "," << c.colSel;
  }
}

}  // namespace
