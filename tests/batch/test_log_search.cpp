// The log search on a real temporary drive T: which lines it finds, in
// which order, how it cuts long lines, and what it reads again after the
// logs grew, shrank or were replaced.
#include "batch/log_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_services.h"
#include "platform/paths.h"
#include "temp_drive.h"

namespace {

namespace p = sorvane::platform;
using sorvane::batch::kLogLineShown;
using sorvane::batch::LogHit;
using sorvane::batch::LogIndex;
using sorvane::batch::LogSearchResult;
using support::TempDrive;

// Each fixture test searches this folder on drive T:. File() joins a log's name to it in the same
// form a hit names its file, so expected paths can be compared as whole strings.
constexpr char kLogs[] = "T:\\Logs";

// Reads through the real file system, counting what is read and where;
// it can refuse a file, make it fail its reads, or grow it once opened.
class CountingFiles : public p::ForwardingFileServices {
 public:
  CountingFiles() : ForwardingFileServices(p::RealFileServices()) {}

  // A path in `absent` yields an empty OpenedBlockFile, which is also what a file removed between
  // the folder listing and the open would give. Every other open goes to the real file system
  // first and then has its reader wrapped, so reads are counted.
  p::OpenedBlockFile OpenForBlockReading(const std::string& path) override {
    if (absent.count(path) != 0) return {};
    p::OpenedBlockFile f = inner().OpenForBlockReading(path);
    // The hook runs after the real open has returned. A hook that appends to the file therefore
    // grows a file the search has already opened and sized.
    if (onOpen) onOpen(path);
    // The reader is wrapped only when the open produced one. A failed inner open passes through
    // unchanged.
    if (f.reader) f.reader = std::make_unique<Reader>(std::move(f.reader), *this, path);
    return f;
  }

  // Reads may come from several threads (the first search of big logs).
  std::atomic<std::uint64_t> bytesRead{0};
  // This lock guards `reads`, because reader threads append to it while a search runs. `bytesRead`
  // is atomic for the same reason and needs no lock.
  std::mutex readsLock;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reads;  // offset, bytes
  std::set<std::string> absent;   // paths that vanish between listing and open
  std::set<std::string> failing;  // paths whose reads fail
  std::function<void(const std::string&)> onOpen;
  std::function<void()> onRead;

 private:
  // Wraps the real reader of one path. It checks its owner's `failing` set and hooks on every
  // call, so a test can change them between searches.
  class Reader : public p::BlockReader {
   public:
    Reader(std::unique_ptr<p::BlockReader> inner, CountingFiles& owner, std::string path)
        : inner_(std::move(inner)), owner_(owner), path_(std::move(path)) {}
    std::int64_t ReadAt(std::uint64_t offset, char* into, std::size_t n) override {
      // `onRead` runs before any data is read. A cancel flag it sets is therefore already set when
      // the first block comes back.
      if (owner_.onRead) owner_.onRead();
      // A failing path returns -1 without touching the inner reader, so nothing is counted for it.
      if (owner_.failing.count(path_) != 0) return -1;
      const std::int64_t got = inner_->ReadAt(offset, into, n);
      // Only reads that returned bytes are counted and logged. Reads at or past the end add
      // nothing.
      if (got > 0) {
        owner_.bytesRead += static_cast<std::uint64_t>(got);
        std::lock_guard<std::mutex> lock(owner_.readsLock);
        owner_.reads.emplace_back(offset, static_cast<std::uint64_t>(got));
      }
      return got;
    }
    // Code 5 comes back for a failing path. The search reports it as "read failed (error 5)" in
    // the problems, which FilesThatVanishOrFailAreSkipped checks.
    int Error() const override { return owner_.failing.count(path_) != 0 ? 5 : 0; }

   private:
    std::unique_ptr<p::BlockReader> inner_;
    CountingFiles& owner_;
    std::string path_;
  };
};

// One drive, one counting file layer and one index per test. The index lives across every Find in
// a test, so later searches use what earlier ones read. `files_` is declared before `index_`, so
// it is constructed before the index that is built on it.
class LogSearchTest : public ::testing::Test {
 protected:
  // Writes the log `name` in T:\Logs, last written `daysAgo` days ago.
  void Log(const std::string& name, const std::string& bytes, int daysAgo = 0) {
    drive_.Write("Logs\\" + name, bytes);
    Age(name, daysAgo);
  }
  void Append(const std::string& name, const std::string& bytes, int daysAgo = 0) {
    // Opens in binary append mode, so the new bytes land after the old ones and no line ends are
    // translated.
    std::ofstream(drive_.Native("Logs\\" + name), std::ios::binary | std::ios::app) << bytes;
    Age(name, daysAgo);
  }
  void Age(const std::string& name, int daysAgo) {
    // Days become 24-hour steps back from now. Logs with a larger `daysAgo` sort as older, and the
    // tests use this to fix the order of files.
    const auto when =
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * daysAgo);
    std::filesystem::last_write_time(drive_.Native("Logs\\" + name), when);
  }
  LogSearchResult Find(const std::vector<std::string>& needles, std::size_t limit = 50,
                       const std::atomic<bool>* cancel = nullptr) {
    return index_.Search({kLogs}, needles, limit, cancel);
  }
  static std::string File(const std::string& name) { return std::string(kLogs) + "\\" + name; }

  TempDrive drive_{'T'};
  CountingFiles files_;
  LogIndex index_{files_};
};

// "file:line" of each hit, in order.
std::vector<std::string> Where(const LogSearchResult& r) {
  std::vector<std::string> out;
  for (const LogHit& h : r.hits)
    out.push_back(h.file.substr(h.file.rfind('\\') + 1) + ":" + std::to_string(h.line));
  return out;
}

TEST_F(LogSearchTest, AMissingFolderIsAProblemNotAnError) {
  drive_.MakeDir("Logs");
  // The missing folder gives one problem line. The empty T:\\Logs gives nothing, and the search is
  // neither failed nor cancelled.
  const LogSearchResult r = index_.Search({"T:\\Nope", kLogs}, {"MO0A1B2"}, 50);
  EXPECT_TRUE(r.hits.empty());
  EXPECT_EQ(r.problems, std::vector<std::string>{"T:\\Nope: no such folder"});
  EXPECT_FALSE(r.cancelled);
}

TEST_F(LogSearchTest, OneHitWithItsFileLineAndText) {
  Log("MC20261214.LOG", "10:00 started\r\n10:01 job MO0A1B2 queued from a@b.c\r\n10:02 idle\r\n");
  // The needle is in lower case and the log in upper case, so case is ignored. The hit text ends
  // before its "\r\n".
  const LogSearchResult r = Find({"mo0a1b2"});
  ASSERT_EQ(r.hits.size(), 1u);
  EXPECT_EQ(r.hits[0], (LogHit{File("MC20261214.LOG"), 2, "10:01 job MO0A1B2 queued from a@b.c"}));
  EXPECT_EQ(r.more, 0u);
  EXPECT_TRUE(r.problems.empty());
}

struct WordCase {
  const char* line;
  bool found;
};

class LogSearchWordTest : public LogSearchTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(LogSearchWordTest, OnlyWholeWordsMatch) {
  Log("A.LOG", std::string("first\n") + GetParam().line + "\nlast\n");
  const LogSearchResult r = Find({"MO0A1B2"});
  EXPECT_EQ(Where(r),
            GetParam().found ? std::vector<std::string>{"A.LOG:2"} : std::vector<std::string>{})
      << GetParam().line;
}

// A letter or digit next to the needle stops the match. Brackets, a full stop, an underscore and
// the byte 0xE9 do not.
INSTANTIATE_TEST_SUITE_P(Lines, LogSearchWordTest,
                         ::testing::Values(WordCase{"MO0A1B2", true},
                                           WordCase{"job MO0A1B2C queued", false},
                                           WordCase{"job XMO0A1B2 queued", false},
                                           WordCase{"job MO0A1B2C and then MO0A1B2.", true},
                                           WordCase{"(mo0a1b2)", true}, WordCase{"MO0A1B2_x", true},
                                           WordCase{"MO0A1B", false}, WordCase{"MO0A1B29", false},
                                           WordCase{"\xE9MO0A1B2\xE9", true}));

TEST_F(LogSearchTest, APrefixOfAnotherNameFindsOnlyItsOwnLines) {
  Log("A.LOG", "MO0A1B2C in\nMO0A1B2 in\nMO0A1B2C out\nMO0A1B2C MO0A1B2\n");
  EXPECT_EQ(Where(Find({"MO0A1B2"})), (std::vector<std::string>{"A.LOG:4", "A.LOG:2"}));
  EXPECT_EQ(Where(Find({"MO0A1B2C"})), (std::vector<std::string>{"A.LOG:4", "A.LOG:3", "A.LOG:1"}));
}

TEST_F(LogSearchTest, NewestFileFirstThenLinesBottomUp) {
  Log("MC1212.LOG", "x MO12 one\nx MO12 two\n", 2);
  Log("ME1214.LOG", "MO12 three\nnone\nMO12 four\n", 0);
  Log("MC1213.LOG", "MO12 five\n", 1);
  Log("MC1214.LOG", "MO12 six\n", 0);  // as new as ME1214: the name decides
  Log("OTHER.TXT", "nothing\n", 0);
  const LogSearchResult r = Find({"mo12"});
  EXPECT_EQ(Where(r), (std::vector<std::string>{"MC1214.LOG:1", "ME1214.LOG:3", "ME1214.LOG:1",
                                                "MC1213.LOG:1", "MC1212.LOG:2", "MC1212.LOG:1"}));
}

TEST_F(LogSearchTest, AnyOfSeveralNeedlesAndSeveralFolders) {
  Log("A.LOG", "MO0000A\nMO0000B\nMO0000C\n");
  drive_.Write("Other\\B.LOG", "MO0000B\n");
  // The second folder is given with a trailing backslash. Its B.LOG holds only MO0000B, which no
  // needle names, so every hit comes from A.LOG.
  const LogSearchResult r = index_.Search({kLogs, "T:\\Other\\"}, {"MO0000A", "mo0000c", "ab"}, 50);
  EXPECT_EQ(Where(r), (std::vector<std::string>{"A.LOG:3", "A.LOG:1"}));
  EXPECT_TRUE(Find({"ab", "M"}).hits.empty());  // too short: ignored
}

struct EndsCase {
  const char* bytes;
  std::vector<std::string> where;
};

class LogSearchLineEndTest : public LogSearchTest,
                             public ::testing::WithParamInterface<EndsCase> {};

TEST_P(LogSearchLineEndTest, LineNumbersAreExact) {
  Log("A.LOG", GetParam().bytes);
  EXPECT_EQ(Where(Find({"HIT1"})), GetParam().where);
}

INSTANTIATE_TEST_SUITE_P(Ends, LogSearchLineEndTest,
                         ::testing::Values(EndsCase{"a\nHIT1\nb\nHIT1", {"A.LOG:4", "A.LOG:2"}},
                                           EndsCase{"a\r\nHIT1\r\n\r\nHIT1\r\n",
                                                    {"A.LOG:4", "A.LOG:2"}},
                                           EndsCase{"a\rHIT1\r\rHIT1\r", {"A.LOG:4", "A.LOG:2"}},
                                           EndsCase{"\n\r\r\nHIT1\n\rHIT1", {"A.LOG:6", "A.LOG:4"}},
                                           EndsCase{"HIT1", {"A.LOG:1"}}, EndsCase{"", {}}));

TEST_F(LogSearchTest, ALineOfAnyBytesIsFound) {
  using namespace std::string_literals;
  const std::string line = "a\0b MO0A1B2 \xff\x01"s;
  // The line is 'a', NUL, 'b', a space, the 7-byte needle, a space, 0xFF and 0x01: 14 bytes, all
  // returned in the hit text.
  ASSERT_EQ(line.size(), 14u);
  Log("A.LOG", "\0\0\0\n"s + line + "\n");
  const LogSearchResult r = Find({"MO0A1B2"});
  ASSERT_EQ(r.hits.size(), 1u);
  EXPECT_EQ(r.hits[0].line, 2u);
  EXPECT_EQ(r.hits[0].text, line);
}

TEST_F(LogSearchTest, AMegabyteLineIsCutAroundItsMatch) {
  const std::string before(600000, 'a'), after(400000, 'b');
  Log("A.LOG", "one\n" + before + " MO0A1B2 " + after + "\nMO0A1B2 after\n", 1);
  const LogSearchResult r = Find({"MO0A1B2"});
  ASSERT_EQ(Where(r), (std::vector<std::string>{"A.LOG:3", "A.LOG:2"}));
  const std::string& text = r.hits[1].text;
  ASSERT_EQ(text.rfind("[...] ", 0), 0u);
  const std::size_t match = text.find(" MO0A1B2 ");
  ASSERT_NE(match, std::string::npos);
  const std::string shown = text.substr(6, text.find(" [... ") - 6);
  EXPECT_EQ(shown.size(), kLogLineShown);
  // The match sits in the middle of what is shown; the rest is counted.
  const std::size_t shownBefore = match - 6 + 1;
  // The bytes shown before the needle (its leading space included) are about half of what is left
  // once the 7-byte needle is taken out of kLogLineShown.
  EXPECT_NEAR(static_cast<double>(shownBefore), (kLogLineShown - 7) / 2.0, 1.0);
  const std::size_t lineBytes = before.size() + after.size() + 9;
  // The bytes cut before what is shown are the needle's start, 600001, less the bytes shown before
  // it. The count after the cut is the line's length less those bytes and less the kLogLineShown
  // bytes shown.
  const std::size_t skipped = 600001 - shownBefore;
  EXPECT_EQ(text.substr(6 + kLogLineShown),
            " [... " + std::to_string(lineBytes - skipped - kLogLineShown) + " bytes more]");
  // A match near the line's start: nothing cut before it.
  Log("B.LOG", "MO0A1B2 " + before + "\n");
  // A limit of 1 keeps only the newest hit. B.LOG was written today and A.LOG a day ago, so B's
  // line is that hit.
  const LogSearchResult r2 = index_.Search({kLogs}, {"MO0A1B2"}, 1);
  ASSERT_EQ(Where(r2), std::vector<std::string>{"B.LOG:1"});
  // Here the needle starts the line. Nothing is cut before it, and the shown part is the 8 bytes
  // "MO0A1B2 " plus kLogLineShown - 8 'a'.
  EXPECT_EQ(r2.hits[0].text, "MO0A1B2 " + before.substr(0, kLogLineShown - 8) + " [... " +
                                 std::to_string(before.size() - (kLogLineShown - 8)) +
                                 " bytes more]");
}

TEST_F(LogSearchTest, ANeedleAcrossTheReadPiecesOfALongLineIsFound) {
  // Every place of the match in a line longer than any read piece.
  const std::string filler(300000, 'x');
  // Each offset puts the 9 replaced bytes across 262144 or 524288 (2^18 and 2^19), or just past
  // 262144.
  for (std::size_t at : {262140u, 262141u, 262144u, 262150u, 524280u}) {
    std::string line = filler + filler;
    line.replace(at, 9, " MO0A1B2 ");
    Log("A.LOG", "a\n" + line + "\n");
    const LogSearchResult r = Find({"MO0A1B2"});
    EXPECT_EQ(Where(r), std::vector<std::string>{"A.LOG:2"}) << at;
  }
}

TEST_F(LogSearchTest, AnAppendedLogIsReadOnlyWhereItGrew) {
  std::string old;
  for (int i = 1; old.size() < 4'000'000; ++i) {
    old += "12:00:00 job MO" + std::to_string(1000000 + i) + " delivered to user" +
           std::to_string(i % 97) + "@example.com\r\n";
  }
  old += "12:00:01 MO0A1B2 held\r\n";
  Log("A.LOG", old);
  const LogSearchResult first = Find({"MO0A1B2"});
  ASSERT_EQ(first.hits.size(), 1u);
  const std::uint64_t oldLine = first.hits[0].line;
  // The first search reads the whole 4 MB log at least once.
  EXPECT_GE(files_.bytesRead.load(), old.size());

  files_.bytesRead = 0;
  files_.reads.clear();
  // The append adds two lines, so the old hit stays at oldLine and the new ones are oldLine + 1
  // and oldLine + 2, listed bottom up.
  Append("A.LOG", "12:00:02 MO0A1B2 released\r\n12:00:03 MO9Z9Z9 new\r\n");
  const LogSearchResult second = Find({"MO9Z9Z9", "MO0A1B2"});
  EXPECT_EQ(Where(second), (std::vector<std::string>{"A.LOG:" + std::to_string(oldLine + 2),
                                                     "A.LOG:" + std::to_string(oldLine + 1),
                                                     "A.LOG:" + std::to_string(oldLine)}));
  // The head (to know the file), the new lines, the one block that holds
  // the old hit, and the hits' lines: far from the 4 MB read before.
  EXPECT_LT(files_.bytesRead.load(), 300'000u);
  for (const auto& [offset, bytes] : files_.reads) {
    // A read from offset 0 after the append is at most 4096 bytes. It looks at the head of the
    // file, not its whole old body.
    if (offset == 0) {
      EXPECT_LE(bytes, 4096u);
    }
  }
  // A needle the old lines hold in one place only: one block is read.
  files_.bytesRead = 0;
  const LogSearchResult third = Find({"MO1000500"});
  EXPECT_EQ(Where(third), std::vector<std::string>{"A.LOG:500"});
  EXPECT_LT(files_.bytesRead.load(), 300'000u);
}

TEST_F(LogSearchTest, BigLogsAreIndexedOnSeveralThreadsAndReadOnce) {
  // More unread bytes than a search reads on one thread.
  std::string total;
  for (int f = 0; f < 3; ++f) {
    std::string log;
    for (int i = 1; log.size() < 7'000'000; ++i) {
      log += "12:00:00 job MO" + std::to_string(1000000 + i) + " delivered to user" +
             std::to_string(i % 97) + "@example.com\r\n";
      if (i == 1000 * (f + 1)) log += "MO0A1B2 in log " + std::to_string(f) + "\n";
    }
    Log("L" + std::to_string(f) + ".LOG", log, f);
    total += log;
  }
  const LogSearchResult r = Find({"MO0A1B2"});
  EXPECT_EQ(Where(r), (std::vector<std::string>{"L0.LOG:1001", "L1.LOG:2001", "L2.LOG:3001"}));
  EXPECT_EQ(r.hits[2].text, "MO0A1B2 in log 2");
  EXPECT_GE(files_.bytesRead.load(), total.size());
  // Every byte is read at least once, and all reads together stay under 5% above the total, so
  // little is read twice.
  EXPECT_LT(files_.bytesRead.load(), total.size() + total.size() / 20);
}

TEST_F(LogSearchTest, ANeedleOfShortWordsIsLookedForInEveryBlock) {
  // No word of "<a-b>" is indexed: every block is tested, on several threads.
  std::string log;
  std::vector<std::string> expected;
  for (int i = 1; log.size() < 3'000'000; ++i) {
    log += "12:00:00 job MO" + std::to_string(1000000 + i) + " for <user@example.com>\n";
    // Every 9000th job is followed by an "<A-B>" line. Increasing i keeps i equal to the line
    // number, and inserting at the front lists the hits bottom up.
    if (i % 9000 == 0) {
      log += "12:00:00 job for <A-B>\n";
      expected.insert(expected.begin(), "A.LOG:" + std::to_string(i + 1));
      ++i;
    }
  }
  Log("A.LOG", log);
  EXPECT_EQ(Where(Find({"<a-b>"})), expected);
  EXPECT_GE(expected.size(), 3u);
}

TEST_F(LogSearchTest, ALineEndSplitByAnAppendCountsOnce) {
  Log("A.LOG", "one\r");
  EXPECT_TRUE(Find({"NEEDLE"}).hits.empty());
  Append("A.LOG", "\nNEEDLE two\r");
  EXPECT_EQ(Where(Find({"NEEDLE"})), std::vector<std::string>{"A.LOG:2"});
  Append("A.LOG", "\nthree\nNEEDLE four");
  EXPECT_EQ(Where(Find({"NEEDLE"})), (std::vector<std::string>{"A.LOG:4", "A.LOG:2"}));
  Append("A.LOG", " still four\n");
  EXPECT_EQ(Where(Find({"NEEDLE"})), (std::vector<std::string>{"A.LOG:4", "A.LOG:2"}));
  EXPECT_EQ(Find({"still"}).hits.at(0).text, "NEEDLE four still four");
}

TEST_F(LogSearchTest, ARotatedLogIsReadAgain) {
  std::string old;
  for (int i = 0; i < 3000; ++i) old += "old line MO" + std::to_string(100000 + i) + "\n";
  Log("A.LOG", old);
  EXPECT_EQ(Where(Find({"MO102000"})), std::vector<std::string>{"A.LOG:2001"});
  // Shrunk: a fresh log under the same name.
  Log("A.LOG", "new MO102000\n");
  EXPECT_EQ(Where(Find({"MO102000"})), std::vector<std::string>{"A.LOG:1"});
  EXPECT_TRUE(Find({"MO101000"}).hits.empty());
  // Replaced by a longer file with other bytes from its start.
  std::string longer = "X" + old + "MO777777\n";
  Log("A.LOG", longer);
  EXPECT_EQ(Where(Find({"MO102000"})), std::vector<std::string>{"A.LOG:2001"});
  EXPECT_EQ(Where(Find({"MO777777"})), std::vector<std::string>{"A.LOG:3001"});
  // Moved away and another file put under the name, same start, same size.
  std::filesystem::rename(drive_.Native("Logs\\A.LOG"), drive_.Native("Logs\\A.OLD"));
  std::string same = "X" + old + "MO888888\n";
  Log("A.LOG", same);
  // Drops cached folder contents, so the next listing sees A.OLD and the new A.LOG.
  p::ForgetFolderCache();
  EXPECT_EQ(Where(Find({"MO888888"})), std::vector<std::string>{"A.LOG:3001"});
  // The moved file is still found under its new name with its own contents. The search does not
  // mix it up with the same-sized file now called A.LOG.
  EXPECT_EQ(Where(Find({"MO777777"})), std::vector<std::string>{"A.OLD:3001"});
}

TEST_F(LogSearchTest, TheLimitKeepsTheNewestAndCountsTheRest) {
  std::string log;
  for (int i = 1; i <= 10; ++i) log += "MO0A1B2 " + std::to_string(i) + "\n";
  Log("A.LOG", log);
  Log("B.LOG", "MO0A1B2 old\n", 1);
  LogSearchResult r = Find({"MO0A1B2"}, 3);
  EXPECT_EQ(Where(r), (std::vector<std::string>{"A.LOG:10", "A.LOG:9", "A.LOG:8"}));
  EXPECT_EQ(r.hits[0].text, "MO0A1B2 10");
  // A.LOG has 10 hits and B.LOG one; three are kept and the other 8 are counted.
  EXPECT_EQ(r.more, 8u);
  r = Find({"MO0A1B2"}, 0);
  EXPECT_TRUE(r.hits.empty());
  // With a limit of 0, no hit is kept and all 11 are counted.
  EXPECT_EQ(r.more, 11u);
}

TEST_F(LogSearchTest, ACancelStopsTheSearch) {
  // More logs than a search reads at once.
  const int kLogs = 30;
  // This local kLogs hides the folder constant. Log Li is i days old, so L0 is the newest and the
  // expected order runs L0 to L29.
  for (int i = 0; i < kLogs; ++i) Log("L" + std::to_string(i) + ".LOG", "MO0A1B2\n", i);
  std::atomic<bool> cancel{true};
  LogSearchResult r = Find({"MO0A1B2"}, 50, &cancel);
  EXPECT_TRUE(r.cancelled);
  EXPECT_TRUE(r.hits.empty());
  // Cancelled at the first read: the logs not yet begun are never opened.
  cancel = false;
  std::mutex lock;
  std::vector<std::string> opened;
  files_.onOpen = [&](const std::string& path) {
    std::lock_guard<std::mutex> hold(lock);
    opened.push_back(path);
  };
  // Every read sets the flag, so the search is cancelled at its first block.
  files_.onRead = [&] { cancel = true; };
  r = Find({"MO0A1B2"}, 50, &cancel);
  EXPECT_TRUE(r.cancelled);
  EXPECT_LT(r.hits.size(), static_cast<std::size_t>(kLogs));
  // At most half of the 30 logs are opened once the cancel is seen.
  EXPECT_LE(opened.size(), static_cast<std::size_t>(kLogs) / 2);
  // The index stays usable.
  files_.onRead = nullptr;
  cancel = false;
  r = Find({"MO0A1B2"}, 50, &cancel);
  EXPECT_FALSE(r.cancelled);
  std::vector<std::string> newestFirst;
  for (int i = 0; i < kLogs; ++i) newestFirst.push_back("L" + std::to_string(i) + ".LOG:1");
  EXPECT_EQ(Where(r), newestFirst);
  // The limit across logs searched side by side: the newest kept, the rest counted.
  r = Find({"MO0A1B2"}, 10, &cancel);
  EXPECT_EQ(Where(r), std::vector<std::string>(newestFirst.begin(), newestFirst.begin() + 10));
  // The limit applies across the logs searched side by side: the 10 newest hits are kept and the
  // 20 others counted.
  EXPECT_EQ(r.more, static_cast<std::uint64_t>(kLogs - 10));
}

TEST_F(LogSearchTest, AFileThatGrowsDuringTheSearchIsReadToItsSizeAtTheStart) {
  Log("A.LOG", "MO0A1B2 one\n");
  // The hook runs on each open. During this search the log gains a second line after it was
  // opened, and the search reads only to the size it had at the start.
  files_.onOpen = [&](const std::string&) { Append("A.LOG", "MO0A1B2 two\n"); };
  EXPECT_EQ(Where(Find({"MO0A1B2"})), std::vector<std::string>{"A.LOG:1"});
  files_.onOpen = nullptr;
  // With the hook gone, the next search reads the grown part and finds both lines.
  EXPECT_EQ(Where(Find({"MO0A1B2"})), (std::vector<std::string>{"A.LOG:2", "A.LOG:1"}));
}

TEST_F(LogSearchTest, FilesThatVanishOrFailAreSkipped) {
  Log("A.LOG", "MO0A1B2\n");
  Log("B.LOG", "MO0A1B2\n", 1);
  Log("C.LOG", "MO0A1B2\n", 2);
  drive_.MakeDir("Logs\\D.LOG");  // a folder is no log
  files_.absent.insert(File("A.LOG"));
  files_.failing.insert(File("B.LOG"));
  const LogSearchResult r = Find({"MO0A1B2"});
  EXPECT_EQ(Where(r), std::vector<std::string>{"C.LOG:1"});
  // The vanished A.LOG and the D.LOG folder are skipped silently; only the failing B.LOG is named
  // in the problems.
  EXPECT_EQ(r.problems, std::vector<std::string>{File("B.LOG") + ": read failed (error 5)"});
}

TEST_F(LogSearchTest, TheIndexStaysSmall) {
  std::string log;
  for (int i = 0; log.size() < 8'000'000; ++i) {
    log += "14 Dec 2026 06:28:30 job MO" + std::to_string(1000000 + i) + " from user" +
           std::to_string(i % 1000) + "@example.com, " + std::to_string(i * 7 % 99991) +
           " bytes, delivered\r\n";
  }
  Log("A.LOG", log);
  Find({"MO0A1B2"});
  EXPECT_LE(index_.MemoryBytes(), log.size() / 20);
  // One search of an 8 MB log leaves an index between 1% and 5% of the log's size.
  EXPECT_GT(index_.MemoryBytes(), log.size() / 100);  // it does index
}

}  // namespace
