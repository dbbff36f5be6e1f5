// The queues of several servers scanned into one grid at once: each
// folder's jobs with their server and in their own listing order, a folder
// that cannot be listed named while the others are listed, a stop that ends
// every folder's thread.
#include "form/server_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "form/job_store.h"
#include "scan/read_ahead.h"
#include "scan_fixtures.h"

namespace {

namespace g = sorvane::grid;
namespace f = sorvane::form;
namespace p = sorvane::platform;
using scan_test::TempDrive;
using sorvane::scan::QueueCol;

std::string Job(const std::string& subject) { return "Subject: " + subject + "\r\n\r\nbody"; }

const std::vector<f::ServerFolder> kTwo = {{"P:\\Mercury", "mx1", "P:\\Mercury\\Queue"},
                                           {"Q:\\Mercury", "mx2", "Q:\\Mercury\\Queue"}};

// The real file services, but one that lists the folders one after another
// (for the order the jobs must keep within a folder).
class OneThread : public p::ForwardingFileServices {
 public:
  OneThread() : ForwardingFileServices(p::RealFileServices()) {}
  bool ReadsOnSeveralThreads() override { return false; }
};

class StopAfter : public f::QueueGridScan {
 public:
  StopAfter(g::FlexGridModel& grid, std::vector<f::ServerFolder> folders, int jobs)
      : QueueGridScan(grid, std::move(folders)), jobs_(jobs) {}
  bool StopRequested() override { return grid_rows() > jobs_; }

 private:
  int grid_rows() const { return Grid().Rows() - 2; }  // header and placeholder
  int jobs_;
};

struct Drives {
  Drives() {
    for (int i = 0; i < 30; ++i) {
      const std::string n = std::to_string(100 + i);
      p1.Write("Mercury/Queue/P" + n + ".QDF", Job("p" + n));
      q1.Write("Mercury/Queue/Q" + n + ".QDF", Job("q" + n));
    }
    q1.Write("Mercury/Queue/EMPTY.QDF", "");
  }
  TempDrive p1{'P'};
  TempDrive q1{'Q'};
};

// Each server's rows, by host: the file names in the order they came.
std::map<std::string, std::vector<std::string>> RowsByServer(const g::FlexGridModel& grid) {
  std::map<std::string, std::vector<std::string>> out;
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
    out[grid.TextMatrix(r, f::kServerCol)].push_back(grid.TextMatrix(r, QueueCol::kFileName));
  return out;
}

TEST(ScanServerFolders, EveryFolderIntoOneGridWithItsServer) {
  Drives drives;
  OneThread oneThread;
  for (p::FileServices* fs : {&p::RealFileServices(), static_cast<p::FileServices*>(&oneThread)}) {
    g::FlexGridModel grid{2, f::kQueueGridCols, 1, 1};
    f::JobStore jobs;
    f::QueueGridScan scan(grid, kTwo);
    scan.KeepJobsIn(&jobs);
    const f::ScanTotals totals = f::LoadQueue(scan, 124, *fs, sorvane::scan::ReaderPlan{4, 4});
    EXPECT_EQ(totals.jobs, 60);
    EXPECT_EQ(totals.empty, 1);
    EXPECT_TRUE(scan.Unlisted().empty());
    ASSERT_EQ(grid.Cols(), f::kQueueGridCols + 1);
    EXPECT_EQ(grid.TextMatrix(0, f::kServerCol), "Server ");
    auto rows = RowsByServer(grid);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [server, names] : rows) {
      EXPECT_EQ(names.size(), 30u) << server;
      // Every row of a server is a job of its own folder.
      for (const std::string& n : names)
        EXPECT_EQ(n[0], server == "mx1" ? 'P' : 'Q') << server << " " << n;
    }
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
      const f::StoredJob* job = jobs.OfRow(grid, r);
      ASSERT_NE(job, nullptr);
      EXPECT_EQ(job->server, grid.TextMatrix(r, f::kServerCol));
      EXPECT_EQ(job->root, job->server == "mx1" ? "P:\\Mercury" : "Q:\\Mercury");
      EXPECT_EQ(job->Folder() + "\\" + job->file, job->info.Path);
    }
    EXPECT_EQ(sorvane::scan::ReadAhead::LiveReaders(), 0);
  }
}

TEST(ScanServerFolders, AFolderThatCannotBeListedIsNamedTheOthersListed) {
  TempDrive p1{'P'};
  p1.Write("Mercury/Queue/A.QDF", Job("a"));
  TempDrive q1{'Q'};  // no Mercury\Queue there
  g::FlexGridModel grid{2, f::kQueueGridCols, 1, 1};
  f::QueueGridScan scan(grid, kTwo);
  const f::ScanTotals totals = f::LoadQueue(scan, 124, p::RealFileServices());
  EXPECT_EQ(totals.jobs, 1);
  EXPECT_EQ(scan.Unlisted(), std::vector<f::ServerFolder>{kTwo[1]});
  EXPECT_EQ(grid.TextMatrix(1, f::kServerCol), "mx1");
}

// A stop ends the scan of every folder: no row after it, every thread and
// reader ended.
TEST(ScanServerFolders, AStopEndsEveryFolder) {
  Drives drives;
  g::FlexGridModel grid{2, f::kQueueGridCols, 1, 1};
  StopAfter scan(grid, kTwo, 5);
  const f::ScanTotals totals =
      f::LoadQueue(scan, 124, p::RealFileServices(), sorvane::scan::ReaderPlan{2, 2});
  EXPECT_EQ(totals.jobs, 6);
  EXPECT_EQ(sorvane::scan::ReadAhead::LiveReaders(), 0);
}

// One folder keeps the grid of one queue: no server column.
TEST(ScanServerFolders, OneFolderKeepsTheGridsColumns) {
  TempDrive p1{'P'};
  p1.Write("Mercury/Queue/A.QDF", Job("a"));
  g::FlexGridModel grid{2, f::kQueueGridCols, 1, 1};
  f::QueueGridScan scan(grid, std::vector<f::ServerFolder>{kTwo[0]});
  f::LoadQueue(scan, 124, p::RealFileServices());
  EXPECT_EQ(grid.Cols(), f::kQueueGridCols);
  EXPECT_EQ(grid.TextMatrix(1, QueueCol::kFileName), "A.QDF");
}

}  // namespace
