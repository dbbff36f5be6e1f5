// scan::ScanQueueFolder on its own: every call it makes on a sink, in order
// and on the caller's thread; a stop during the listing and during the
// reads, with and without readers; a folder that changes between the
// listing and the reads; empty files and folders named like jobs.
#include "scan/queue_scan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_services.h"
#include "platform/paths.h"
#include "scan/read_ahead.h"
#include "temp_drive.h"

namespace {

namespace p = sorvane::platform;
namespace s = sorvane::scan;
using sorvane::queue::QueueJobInfo;

constexpr char kFolder[] = "S:\\Queue";

std::string JobBytes(const std::string& subject) {
  return "Subject: " + subject + "\r\nFrom: a@example.com\r\n\r\nbody\r\n";
}

// Records every call the scan makes, as text, and where each came from.
// After `stopAfterEntries` jobs and empty files, or `stopAfterWaits` waits,
// StopRequested answers true; any call after that answer is a fault.
class RecordingSink : public s::ScanSink {
 public:
  void Job(const QueueJobInfo& job, std::string_view fileName) override {
    Called();
    calls.push_back("job " + std::string(fileName) + " subject=" + job.Subject +
                    (job.ReadError.empty() ? "" : " unreadable"));
    paths.push_back(job.Path);
    ++entries_;
  }
  void EmptyDataFile(std::string_view fileName) override {
    Called();
    calls.push_back("empty " + std::string(fileName));
    ++entries_;
  }
  void WhileWaiting() override {
    Called();
    ++waits;
  }
  bool StopRequested() override {
    Called();
    ++stopQuestions;
    stopped_ = (stopAfterEntries >= 0 && entries_ >= stopAfterEntries) ||
               (stopAfterWaits >= 0 && waits >= stopAfterWaits);
    return stopped_;
  }

  int stopAfterEntries = -1;
  int stopAfterWaits = -1;
  std::vector<std::string> calls;  // jobs and empty files, in order
  std::vector<std::string> paths;  // the Path of each job
  int waits = 0;
  int stopQuestions = 0;
  int callsAfterStop = 0;
  int callsOffThread = 0;

 private:
  void Called() {
    if (stopped_) ++callsAfterStop;
    if (std::this_thread::get_id() != owner_) ++callsOffThread;
  }
  const std::thread::id owner_ = std::this_thread::get_id();
  int entries_ = 0;
  bool stopped_ = false;
};

// The real files, offered to readers, with hooks: one after the listing
// (on the scan's thread), one before each open (on any thread).
class HookedFiles : public p::ForwardingFileServices {
 public:
  HookedFiles() : ForwardingFileServices(p::RealFileServices()) {}
  bool ReadsOnSeveralThreads() override { return true; }
  using ForwardingFileServices::List;
  bool List(const std::string& folder, std::string_view pattern, std::vector<p::DirEntry>& out,
            const p::KeepListing& keepGoing) override {
    ++lists;
    const bool listed = ForwardingFileServices::List(folder, pattern, out, keepGoing);
    if (afterListing) afterListing();
    return listed;
  }
  p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck check,
                               p::ReadScratch* scratch) override {
    ++opens;
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".QDF") == 0) ++dataOpens;
    if (beforeOpen) beforeOpen(path);
    return ForwardingFileServices::OpenForReading(path, check, scratch);
  }

  std::function<void()> afterListing;
  std::function<void(const std::string&)> beforeOpen;
  int lists = 0;
  std::atomic<int> opens{0};
  std::atomic<int> dataOpens{0};  // of data files
};

class QueueScan : public ::testing::TestWithParam<int> {
 protected:
  void Write(const std::string& name, const std::string& bytes) const {
    drive.Write("Queue/" + name, bytes);
  }
  std::string Native(const std::string& name) const { return drive.Native("Queue/" + name); }
  s::ScanOutcome Scan(RecordingSink& sink, p::FileServices& fs) const {
    const int readers = GetParam();
    const s::ScanOutcome outcome = s::ScanQueueFolder(kFolder, sink, fs, {readers, readers});
    EXPECT_EQ(s::ReadAhead::LiveReaders(), 0) << "a reader outlived the scan";
    EXPECT_EQ(sink.callsOffThread, 0) << "a sink call came from a reader";
    return outcome;
  }

  support::TempDrive drive{'S'};
};

// What one scan on one thread reports, for the others to match.
std::vector<std::string> SingleThreadCalls(p::FileServices& fs) {
  RecordingSink sink;
  s::ScanQueueFolder(kFolder, sink, fs, {1, 1});
  return sink.calls;
}

TEST_P(QueueScan, ReportsJobsAndEmptyFilesSkipsFoldersInListingOrder) {
  Write("A.QDF", JobBytes("first"));
  Write("B.QDF", "");
  Write("C.QDF", JobBytes("third"));
  Write("NOTE.TXT", JobBytes("not a data file"));
  drive.MakeDir("Queue/D.QDF");
  Write("E.QDF/INNER.QDF", JobBytes("inside a folder named like a job"));
  p::ForgetFolderCache();

  RecordingSink sink;
  const s::ScanOutcome outcome = Scan(sink, p::RealFileServices());

  EXPECT_TRUE(outcome.listed);
  const std::multiset<std::string> got(sink.calls.begin(), sink.calls.end());
  EXPECT_EQ(got, (std::multiset<std::string>{"job A.QDF subject=first", "empty B.QDF",
                                             "job C.QDF subject=third"}));
  EXPECT_EQ(sink.calls, SingleThreadCalls(p::RealFileServices()));
  for (const std::string& path : sink.paths) EXPECT_EQ(path.rfind("S:\\Queue\\", 0), 0u) << path;
  EXPECT_EQ(sink.callsAfterStop, 0);
}

TEST_P(QueueScan, FolderThatCannotBeListedGivesNoCall) {
  RecordingSink sink;
  const s::ScanOutcome outcome =
      s::ScanQueueFolder("S:\\NoSuchFolder", sink, p::RealFileServices(), {GetParam(), GetParam()});
  EXPECT_FALSE(outcome.listed);
  EXPECT_TRUE(sink.calls.empty());
}

TEST_P(QueueScan, StopBeforeTheListingListsNothing) {
  Write("A.QDF", JobBytes("a"));
  HookedFiles files;
  RecordingSink sink;
  sink.stopAfterEntries = 0;
  const s::ScanOutcome outcome = Scan(sink, files);
  EXPECT_TRUE(outcome.listed);
  EXPECT_EQ(files.lists, 0);
  EXPECT_EQ(files.opens.load(), 0);
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_EQ(sink.stopQuestions, 1);
  EXPECT_EQ(sink.callsAfterStop, 0);
}

// A listing that keeps asking whether to go on, as a slow share's does.
class SlowListing : public HookedFiles {
 public:
  using HookedFiles::List;
  bool List(const std::string& folder, std::string_view pattern, std::vector<p::DirEntry>& out,
            const p::KeepListing& keepGoing) override {
    for (int i = 0; i < 1000; ++i) {
      if (!keepGoing()) {
        out.clear();
        return true;
      }
      ++pulses;
    }
    return HookedFiles::List(folder, pattern, out, keepGoing);
  }
  int pulses = 0;
};

TEST_P(QueueScan, StopDuringTheListingReadsNothing) {
  for (const char* name : {"A.QDF", "B.QDF", "C.QDF"}) Write(name, JobBytes(name));
  SlowListing files;
  RecordingSink sink;
  sink.stopAfterWaits = 3;
  const s::ScanOutcome outcome = Scan(sink, files);
  EXPECT_TRUE(outcome.listed);
  EXPECT_EQ(sink.waits, 3);
  EXPECT_EQ(files.pulses, 2);
  EXPECT_EQ(files.opens.load(), 0);
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_EQ(sink.callsAfterStop, 0);
}

TEST_P(QueueScan, StopDuringTheReadsEndsAtOnceAndJoinsEveryReader) {
  constexpr int kJobs = 60;
  for (int i = 0; i < kJobs; ++i) Write("J" + std::to_string(100 + i) + ".QDF", JobBytes("x"));
  p::ForgetFolderCache();
  const std::vector<std::string> all = SingleThreadCalls(p::RealFileServices());
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kJobs));

  for (const int stopAfter : {1, 5, 30}) {
    SCOPED_TRACE("stop after " + std::to_string(stopAfter));
    HookedFiles files;
    // Slow enough reads that readers are still busy when the stop comes.
    files.beforeOpen = [](const std::string&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    RecordingSink sink;
    sink.stopAfterEntries = stopAfter;
    Scan(sink, files);
    EXPECT_EQ(sink.callsAfterStop, 0);
    EXPECT_EQ(sink.calls,
              std::vector<std::string>(all.begin(), all.begin() + stopAfter));
    // Readers read at most the read-ahead window beyond what was taken.
    const int readers = GetParam();
    const int most = readers == 1 ? stopAfter
                                  : stopAfter + static_cast<int>(s::ReadAheadWindow(readers));
    EXPECT_LE(files.dataOpens.load(), most);
  }
}

TEST_P(QueueScan, FolderChangingBetweenListingAndReadsGivesWhatTheReaderFinds) {
  Write("A.QDF", JobBytes("stays"));
  Write("GONE.QDF", JobBytes("removed after the listing"));
  Write("EMPTIED.QDF", JobBytes("emptied after the listing"));
  Write("NOWDIR.QDF", JobBytes("replaced by a folder"));
  Write("Z.QDF", JobBytes("last"));
  p::ForgetFolderCache();
  const std::vector<std::string> before = SingleThreadCalls(p::RealFileServices());

  HookedFiles files;
  files.afterListing = [this] {
    std::filesystem::remove(Native("GONE.QDF"));
    Write("EMPTIED.QDF", "");
    std::filesystem::remove(Native("NOWDIR.QDF"));
    drive.MakeDir("Queue/NOWDIR.QDF");
    Write("NEW.QDF", JobBytes("added after the listing"));
  };
  RecordingSink sink;
  const s::ScanOutcome outcome = Scan(sink, files);
  EXPECT_TRUE(outcome.listed);

  // Every entry keeps its place in the listing; a vanished data file keeps
  // its name with no header, an emptied one is an empty file, one that is
  // a folder now is no job, one added since is not seen.
  std::vector<std::string> expected;
  for (const std::string& call : before) {
    if (call.find("GONE.QDF") != std::string::npos) {
      expected.push_back("job GONE.QDF subject=");
    } else if (call.find("EMPTIED.QDF") != std::string::npos) {
      expected.push_back("empty EMPTIED.QDF");
    } else if (call.find("NOWDIR.QDF") == std::string::npos) {
      expected.push_back(call);
    }
  }
  EXPECT_EQ(sink.calls, expected);
  EXPECT_EQ(sink.callsAfterStop, 0);
}

using QueueScanWithReaders = QueueScan;

// A file that keeps the scan waiting: the waiting hook runs meanwhile, on
// the scan's thread, and a stop asked then ends the scan with the reader
// that was still reading joined.
TEST_P(QueueScanWithReaders, SlowFileRunsTheWaitingHookAndAStopThenEndsTheScan) {
  Write("A.QDF", JobBytes("quick"));
  Write("B.QDF", JobBytes("slow"));
  Write("C.QDF", JobBytes("after"));
  p::ForgetFolderCache();
  HookedFiles files;
  files.beforeOpen = [](const std::string& path) {
    if (path.find("B.QDF") != std::string::npos)
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
  };
  RecordingSink sink;
  sink.stopAfterWaits = 2;
  Scan(sink, files);
  EXPECT_EQ(sink.waits, 2);
  EXPECT_EQ(sink.callsAfterStop, 0);
  for (const std::string& call : sink.calls) EXPECT_EQ(call.find("B.QDF"), std::string::npos);
}

std::string ReadersName(const ::testing::TestParamInfo<int>& info) {
  return std::to_string(info.param) + "readers";
}
INSTANTIATE_TEST_SUITE_P(Readers, QueueScan, ::testing::Values(1, 2, 8), ReadersName);
// On one thread the scan reads each file itself and never waits for one.
INSTANTIATE_TEST_SUITE_P(Readers, QueueScanWithReaders, ::testing::Values(2, 8), ReadersName);

}  // namespace
