// A shared journal folder where someone planted a link or a FIFO at a
// journal file's name: the writer refuses it without following or waiting,
// and the reader reads no file through a link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/file_services.h"
#include "journal/journal.h"
#include "temp_drive.h"

namespace {

namespace q = sorvane::journal;

q::JournalEntry Entry(const std::string& job) {
  q::JournalEntry e;
  e.time = q::JournalTimeNow();
  e.run = "20261213T155201Z-1a2b3c4d";
  e.action = "hold";
  e.job = job;
  return e;
}

std::string TodaysName() { return "M-" + q::JournalTimeNow().substr(0, 10) + ".jsonl"; }

TEST(JournalWriter, RefusesALinkAtTheDaysNameAndLeavesItsTargetAlone) {
  support::TempDrive drive('J');
  drive.Write("elsewhere/victim.txt", "precious\n");
  drive.MakeDir("site");
  ASSERT_EQ(::symlink(drive.Native("elsewhere/victim.txt").c_str(),
                      drive.Native("site/" + TodaysName()).c_str()),
            0);
  q::JournalWriter writer;
  std::string why;
  EXPECT_FALSE(writer.Open("J:\\site", "M", why));
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
  EXPECT_FALSE(writer.Write(Entry("A.QDF"), why));
  EXPECT_EQ(drive.Read("elsewhere/victim.txt"), "precious\n");
}

// A reader holds the FIFO open, so an open that follows the FIFO returns
// at once (and would write into it) instead of hanging the test.
TEST(JournalWriter, RefusesAFifoAtTheDaysNameWithoutWaiting) {
  support::TempDrive drive('J');
  drive.MakeDir("site");
  const std::string fifo = drive.Native("site/" + TodaysName());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  q::JournalWriter writer;
  std::string why;
  EXPECT_FALSE(writer.Open("J:\\site", "M", why));
  char byte = 0;
  EXPECT_LE(::read(reader, &byte, 1), 0) << "a line went into the FIFO";
  ::close(reader);
}

TEST(ReadJournal, ReadsNoFileThroughALinkAndNoFifo) {
  support::TempDrive drive('J');
  drive.Write("elsewhere/forged.jsonl", q::JournalLine(Entry("FORGED.QDF")));
  drive.Write("site/M-2026-12-13.jsonl", q::JournalLine(Entry("REAL.QDF")));
  ASSERT_EQ(::symlink(drive.Native("elsewhere/forged.jsonl").c_str(),
                      drive.Native("site/X-2026-12-13.jsonl").c_str()),
            0);
  ASSERT_EQ(::mkfifo(drive.Native("site/Y-2026-12-13.jsonl").c_str(), 0600), 0);
  const q::JournalRead read =
      q::ReadJournal("J:\\site", {}, sorvane::platform::RealFileServices());
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0].job, "REAL.QDF");
  ASSERT_EQ(read.skipped.size(), 2u);
  EXPECT_TRUE(read.tornTails.empty());
  for (const std::string& s : read.skipped)
    EXPECT_NE(s.find("not a regular file"), std::string::npos) << s;
}

}  // namespace

namespace {

// A SIGKILL can cut a write between two pages of the file: no line that
// fits in a page is written across a page boundary.
TEST(JournalWriter, NoLineCrossesAPageBoundary) {
  support::TempDrive drive('J');
  q::JournalWriter writer;
  std::string why;
  ASSERT_TRUE(writer.Open("J:\\site", "M", why)) << why;
  const std::string day = q::JournalTimeNow();
  for (int i = 0; i < 60; ++i) {
    q::JournalEntry e = Entry(std::string(static_cast<std::size_t>(37 * i % 700), 'x'));
    e.time = day;
    ASSERT_TRUE(writer.Write(e, why)) << why;
  }
  const std::string bytes = drive.Read("site/" + TodaysName());
  std::size_t start = 0, lines = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::size_t first = bytes.find('{', start);
    EXPECT_EQ(first / 4096, (end + 1) / 4096) << "line " << lines + 1 << " at " << first;
    q::JournalEntry e;
    EXPECT_TRUE(q::ParseJournalLine(std::string_view(bytes).substr(start, end - start), e));
    ++lines;
    start = end + 2;
  }
  EXPECT_EQ(lines, 60u);
  const q::JournalRead read =
      q::ReadJournal("J:\\site", {}, sorvane::platform::RealFileServices());
  EXPECT_EQ(read.entries.size(), 60u);
  EXPECT_TRUE(read.skipped.empty() && read.tornTails.empty());
}

}  // namespace
