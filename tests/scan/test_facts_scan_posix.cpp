// scan::ScanQueueFolderFacts against scan::ScanQueueFolder on the same
// folder: the same entries, in the same order, judged alike, with the same
// facts of each data file; and not one file opened, the folder listed once.
#include "scan/facts_scan.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "counting_files.h"
#include "scan/queue_scan.h"
#include "temp_drive.h"

namespace {

namespace s = sorvane::scan;
using sorvane::queue::QueueJobInfo;

constexpr char kFolder[] = "S:\\Queue";

// Every call as one line: what the entry became, its name, its path and
// the data file's facts, and whether a header or control field was filled.
class FactsSink : public s::ScanSink {
 public:
  void Job(const QueueJobInfo& job, std::string_view fileName) override {
    lines.push_back("job " + std::string(fileName) + " " + job.Path + " size=" +
                    std::to_string(job.Size) + " time=" +
                    (job.LastWriteKnown ? std::to_string(job.LastWrite) : "?"));
    if (!job.Subject.empty() || !job.QifName.empty() || job.Re != 0) readFields.push_back(job.Path);
  }
  void EmptyDataFile(std::string_view fileName) override {
    lines.push_back("empty " + std::string(fileName));
  }
  std::vector<std::string> lines;
  std::vector<std::string> readFields;  // jobs that came with header or control fields
};

// A folder holding every kind of entry the scan tells apart.
void WriteMixedFolder(const support::TempDrive& drive) {
  const std::string job = "Subject: hi\r\nFrom: a@example.com\r\n\r\nbody\r\n";
  drive.Write("Queue\\AB000001.QDF", job);
  drive.Write("Queue\\AB000001.QCF", "line 1 of the control file   1\r\nDI: AB000001.QIF\r\n");
  drive.Write("Queue\\AB000001.QIF", "qif");
  drive.Write("Queue\\mIxEd01.qDf", job + "more");  // odd letter case, no control file
  drive.Write("Queue\\EMPTY001.QDF", "");
  drive.MakeDir("Queue\\FOLDER01.QDF");
  drive.Write("Queue\\.HIDDEN1.QDF", job);
  ASSERT_EQ(::symlink("AB000001.QDF", drive.Native("Queue\\LINK0001.QDF").c_str()), 0);
  ASSERT_EQ(::symlink("NOWHERE.QDF", drive.Native("Queue\\DEAD0001.QDF").c_str()), 0);
  ASSERT_EQ(::symlink("FOLDER01.QDF", drive.Native("Queue\\TODIR001.QDF").c_str()), 0);
}

TEST(FactsScan, HandsOverWhatTheScanDoesWithoutOpeningAFile) {
  support::TempDrive drive('S');
  WriteMixedFolder(drive);

  support::CountingFiles scanned;
  FactsSink full;
  ASSERT_TRUE(s::ScanQueueFolder(kFolder, full, scanned, s::ReaderPlan{1, 1}).listed);
  support::CountingFiles looked;
  FactsSink facts;
  const s::ScanOutcome outcome = s::ScanQueueFolderFacts(kFolder, facts, looked);

  EXPECT_TRUE(outcome.listed);
  EXPECT_EQ(facts.lines, full.lines);
  // AB, mIxEd, EMPTY, .HIDDEN, LINK; a dead link and folders are no jobs.
  EXPECT_EQ(facts.lines.size(), 5u);
  EXPECT_FALSE(full.readFields.empty());  // the scan read headers: the fixture has them
  EXPECT_TRUE(facts.readFields.empty());
  EXPECT_TRUE(looked.opens.empty());
  EXPECT_EQ(looked.listings, std::vector<std::string>{kFolder});
}

TEST(FactsScan, AFolderThatCannotBeListedIsSaid) {
  support::TempDrive drive('S');
  support::CountingFiles fs;
  FactsSink facts;
  EXPECT_FALSE(s::ScanQueueFolderFacts("S:\\Missing", facts, fs).listed);
  EXPECT_TRUE(facts.lines.empty());
}

// Asked before every entry: a stop after the second job ends the walk there.
TEST(FactsScan, AStopEndsTheWalkBetweenTwoEntries) {
  support::TempDrive drive('S');
  for (const char* name : {"A1.QDF", "B1.QDF", "C1.QDF", "D1.QDF"})
    drive.Write(std::string("Queue\\") + name, "x");
  class StopAfterTwo : public FactsSink {
   public:
    bool StopRequested() override { return lines.size() >= 2; }
  } sink;
  support::CountingFiles fs;
  EXPECT_TRUE(s::ScanQueueFolderFacts(kFolder, sink, fs).listed);
  ASSERT_EQ(sink.lines.size(), 2u);
  EXPECT_EQ(sink.lines[1].rfind("job B1.QDF ", 0), 0u) << sink.lines[1];
}

}  // namespace
