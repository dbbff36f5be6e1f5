// The scan with reader threads against the scan on one thread: the same
// grid, counters and window calls on every fixture, also when the folder
// changes under the scan; a stop in the middle; no reader left behind; and
// a folder that keeps changing is not listed again for every missing file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/demo_tree.h"
#include "form/queue_grid.h"
#include "scan/read_ahead.h"
#include "platform/ascii.h"
#include "platform/folder_cache.h"
#include "platform/paths.h"
#include "scan_fixtures.h"

namespace {

namespace g = sorvane::grid;
namespace f = sorvane::form;
namespace p = sorvane::platform;
namespace q = sorvane::queue;
using scan_test::TempDrive;

constexpr char kFolder[] = "Q:\\Mercury\\Queue";
constexpr char kNativeQueue[] = "Mercury/Queue";
const int kReaderCounts[] = {2, 3, 8, 32};

// Everything the scan tells the window, in order, but for the waiting hook,
// which only runs when a file is slow.
class LoggingHost : public f::QueueGridScan {
 public:
  explicit LoggingHost(g::FlexGridModel& grid) : QueueGridScan(grid, kFolder), grid_(grid) {}
  void ProcessPendingEvents() override {
    log.push_back("events rows=" + std::to_string(grid_.Rows()));
    if (stopAtRound > 0 && ++rounds_ == stopAtRound) stop = true;
  }
  void BeginBusy() override { log.push_back("busy"); }
  void EndBusy() override { log.push_back("idle"); }
  void SetCounterTexts(const std::string& a, const std::string& b,
                       const std::string& c) override {
    log.push_back("counters " + a + "|" + b + "|" + c);
  }
  void SelChange() override { log.push_back("selchange"); }
  bool StopRequested() override { return stop; }

  std::vector<std::string> log;
  int stopAtRound = 0;  // the event round after which a stop is asked for
  bool stop = false;

 private:
  const g::FlexGridModel& grid_;
  int rounds_ = 0;
};

// What a scan left: every cell, then the window calls.
struct ScanResult {
  std::vector<std::string> cells;
  std::vector<std::string> log;
  f::ScanTotals totals;
};

ScanResult RunScan(p::FileServices& fs, int readers, int stopAtRound = 0) {
  g::FlexGridModel grid(2, f::kQueueGridCols, 1, 1);
  LoggingHost host(grid);
  host.stopAtRound = stopAtRound;
  ScanResult r;
  r.totals = f::LoadQueue(host, 124, fs, sorvane::scan::ReaderPlan{readers, readers});
  EXPECT_EQ(sorvane::scan::ReadAhead::LiveReaders(), 0) << readers << " readers";
  for (int row = 0; row < grid.Rows(); ++row) {
    std::string line;
    for (int c = 0; c < grid.Cols(); ++c) line += grid.TextMatrix(row, c) + "|";
    r.cells.push_back(line);
  }
  r.log = std::move(host.log);
  return r;
}

void ExpectSameScan(const ScanResult& want, const ScanResult& got, int readers) {
  SCOPED_TRACE(std::to_string(readers) + " readers");
  EXPECT_EQ(got.cells, want.cells);
  EXPECT_EQ(got.log, want.log);
  EXPECT_EQ(got.totals.jobs, want.totals.jobs);
  EXPECT_EQ(got.totals.bytes, want.totals.bytes);
  EXPECT_EQ(got.totals.empty, want.totals.empty);
}

// The real file system, offered to reader threads, with a hook that runs
// right after the folder is listed (on the scan's thread) and one that runs
// before each file is opened (on any thread).
class ThreadedFiles : public p::ForwardingFileServices {
 public:
  ThreadedFiles() : ForwardingFileServices(p::RealFileServices()) {}
  bool ReadsOnSeveralThreads() override { return true; }
  bool List(const std::string& folder, std::string_view pattern,
            std::vector<p::DirEntry>& out,
            const p::KeepListing& keepGoing) override {
    const bool listed = ForwardingFileServices::List(folder, pattern, out, keepGoing);
    if (afterList) afterList();
    return listed;
  }
  p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck check,
                               p::ReadScratch* scratch) override {
    opens.fetch_add(1);
    if (beforeOpen) beforeOpen(path);
    p::OpenedFile f = ForwardingFileServices::OpenForReading(path, check, scratch);
    // One data file the server holds locked: it exists but cannot be read.
    if (path.size() > 12 && path.compare(path.size() - 12, 12, "LOCKED01.QDF") == 0) {
      f.state = p::OpenedFile::State::kUnreadable;
      f.reader.reset();
    }
    return f;
  }

  std::function<void()> afterList;
  std::function<void(const std::string&)> beforeOpen;  // must be safe on any thread
  std::atomic<int> opens{0};
};

// The demo queue (every kind of job the server leaves: no control file, no
// date, placeholder and real QIF lines, three kinds of subject bytes), plus
// what the listing brings: an empty data file, a folder named like one, a
// hidden data file, names in lower and mixed letters, a locked file.
void WriteMixedQueue(const TempDrive& drive, std::uint32_t jobs) {
  sorvane::demo::Random rng(11);
  ASSERT_TRUE(sorvane::demo::WriteDemoQueue(drive.Native(kNativeQueue), "XE", jobs, rng, 11));
  drive.Write(std::string(kNativeQueue) + "/EMPTY.QDF", "");
  drive.MakeDir(std::string(kNativeQueue) + "/SUB.QDF");
  drive.Write(std::string(kNativeQueue) + "/.HIDDEN.QDF", "Subject: hidden\r\n\r\n");
  drive.Write(std::string(kNativeQueue) + "/lower.qdf", "Subject: lower\r\n\r\n");
  drive.Write(std::string(kNativeQueue) + "/LOWER.QCF", "JOB LOWER TRIES    3 READY\r\nDI: LOWERQIF.QIF\r\n");
  drive.Write(std::string(kNativeQueue) + "/MiXed.QdF", "Subject: mixed\r\n\r\n");
  drive.Write(std::string(kNativeQueue) + "/LOCKED01.QDF", "Subject: locked\r\n\r\n");
  p::ForgetFolderCache();
}

TEST(ScanReadAhead, SameGridAsTheScanOnOneThread) {
  TempDrive drive('Q');
  WriteMixedQueue(drive, 300);
  ThreadedFiles fs;
  const ScanResult sequential = RunScan(fs, 1);
  ASSERT_EQ(sequential.cells.size(), 1u + 300u + 4u);
  for (const int readers : kReaderCounts) ExpectSameScan(sequential, RunScan(fs, readers), readers);
}

TEST(ScanReadAhead, EmptyAndMissingFolders) {
  TempDrive drive('Q');
  ThreadedFiles fs;
  const ScanResult missing = RunScan(fs, 1);
  for (const int readers : kReaderCounts) ExpectSameScan(missing, RunScan(fs, readers), readers);
  drive.MakeDir(kNativeQueue);
  drive.Write(std::string(kNativeQueue) + "/ONE.QDF", "Subject: one\r\n\r\n");
  p::ForgetFolderCache();
  const ScanResult one = RunScan(fs, 1);
  ASSERT_EQ(one.cells.size(), 2u);
  for (const int readers : kReaderCounts) ExpectSameScan(one, RunScan(fs, readers), readers);
}

// Between the listing and the reads jobs vanish, control files change their
// letters or vanish, data files are rewritten by rename; while the files are
// read, files that are not jobs come and go, so the folder's time stamp
// keeps moving. Every read sees the same files whatever the reader count.
TEST(ScanReadAhead, FolderChangingUnderTheScan) {
  constexpr int kJobs = 240;
  for (const int readers : {1, 2, 8, 32}) {
    SCOPED_TRACE(std::to_string(readers) + " readers");
    TempDrive drive('Q');
    WriteMixedQueue(drive, kJobs);
    const std::string queue = drive.Native(kNativeQueue);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(queue))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());

    ThreadedFiles fs;
    fs.afterList = [&] {
      int n = 0;
      for (const std::string& name : names) {
        const std::string path = queue + "/" + name;
        const bool data = name.size() > 4 && name.compare(name.size() - 4, 4, ".QDF") == 0;
        const bool control = name.size() > 4 && name.compare(name.size() - 4, 4, ".QCF") == 0;
        ++n;
        if (data && n % 7 == 0) std::filesystem::remove(path);  // a job gone
        if (control && n % 5 == 0)                               // letters changed
          std::filesystem::rename(path, queue + "/" + p::AsciiLower(name));
        if (control && n % 11 == 0) std::filesystem::remove(path);  // control file gone
        if (data && n % 13 == 0) {                                  // rewritten by rename
          sorvane::demo::WriteFile(path + ".tmp", "Subject: rewritten " + name + "\r\n\r\n");
          std::filesystem::rename(path + ".tmp", path);
        }
      }
    };
    std::atomic<int> churn{0};
    fs.beforeOpen = [&](const std::string&) {
      const std::string junk = queue + "/T" + std::to_string(churn.fetch_add(1) % 16) + ".TMP";
      if (::access(junk.c_str(), F_OK) == 0) {
        ::unlink(junk.c_str());
      } else {
        sorvane::demo::WriteFile(junk, "x");
      }
    };

    const ScanResult got = RunScan(fs, readers);
    // The expected grid: the same files scanned afterwards on one thread,
    // once the changes are all made.
    fs.afterList = nullptr;
    fs.beforeOpen = nullptr;
    p::ForgetFolderCache();
    ScanResult want = RunScan(fs, 1);
    // Jobs that vanished after the listing still have their row, name only.
    EXPECT_EQ(got.cells.size(), 1u + kJobs + 4u);
    std::size_t vanished = 0;
    std::size_t w = 0;
    for (std::size_t i = 0; i < got.cells.size(); ++i) {
      if (w < want.cells.size() &&
          got.cells[i].substr(got.cells[i].find('|')) == want.cells[w].substr(want.cells[w].find('|'))) {
        ++w;
        continue;
      }
      ++vanished;
      EXPECT_NE(got.cells[i].find("|0|0|~1899/12/30 00:00:00|||||"), std::string::npos)
          << got.cells[i];
    }
    EXPECT_EQ(w, want.cells.size());
    EXPECT_GT(vanished, 0u);
  }
}

// A stop asked for in the middle: the rows up to it, then the end of the
// scan in order, with no reader left.
TEST(ScanReadAhead, StopInTheMiddleLeavesTheRowsSoFar) {
  TempDrive drive('Q');
  WriteMixedQueue(drive, 200);
  ThreadedFiles fs;
  // Event round 1 comes before the listing, round k + 1 after entry k (the
  // empty data file among them).
  const ScanResult sequential = RunScan(fs, 1, 51);
  EXPECT_EQ(sequential.totals.jobs + sequential.totals.empty, 50);
  EXPECT_EQ(sequential.cells.size(), 1u + static_cast<std::size_t>(sequential.totals.jobs));
  EXPECT_EQ(sequential.log.back(), "idle");
  for (const int readers : kReaderCounts) {
    fs.opens = 0;
    ExpectSameScan(sequential, RunScan(fs, readers, 51), readers);
    // Readers stop early: at most the window beyond the last row, two opens a job.
    EXPECT_LE(fs.opens.load(), 2 * (50 + static_cast<int>(sorvane::scan::ReadAheadWindow(readers)) + 1));
  }
}

// Real files in memory's stead: a thousand jobs whose control files are all
// missing, in a folder whose time stamp moves before every file is opened.
// The folder is listed for the first missing name, then again only once per
// kNamesPerListedMiss names it holds.
TEST(ScanReadAhead, FolderThatKeepsChangingIsNotListedForEveryMissingFile) {
  constexpr int kJobs = 1000;
  TempDrive drive('Q');
  drive.MakeDir(kNativeQueue);
  const std::string queue = drive.Native(kNativeQueue);
  for (int i = 0; i < kJobs; ++i) {
    // As Hold leaves them: lower-case data files without control files.
    char name[32];
    std::snprintf(name, sizeof name, "/h%06d.qdf", i);
    sorvane::demo::WriteFile(queue + name, "Subject: held\r\n\r\n");
  }
  p::ForgetFolderCache();
  for (const int readers : {1, 8}) {
    SCOPED_TRACE(std::to_string(readers) + " readers");
    ThreadedFiles fs;
    std::atomic<long> stamp{1000000};
    fs.beforeOpen = [&](const std::string&) {
      const timespec times[2] = {{0, UTIME_OMIT}, {stamp.fetch_add(1), 0}};
      ::utimensat(AT_FDCWD, queue.c_str(), times, 0);
    };
    const std::uint64_t before = p::internal::FolderListingsRead();
    const ScanResult r = RunScan(fs, readers);
    const std::uint64_t listings = p::internal::FolderListingsRead() - before;
    ASSERT_EQ(r.cells.size(), 1u + kJobs);
    EXPECT_EQ(r.totals.jobs, kJobs);
    EXPECT_GE(listings, 1u);
    EXPECT_LE(listings, 2u + kJobs / (kJobs / p::internal::kNamesPerListedMiss));
  }
}

}  // namespace
