#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "line_reader_fixtures.h"

namespace {

using sorvane::platform::LineReader;
using sorvane::platform::OpenNativeLineReader;
using namespace std::string_literals;
using line_reader_test::ContentWithCrAt;
using line_reader_test::ReadAllLines;
using line_reader_test::ReadOutcome;
using line_reader_test::TempDir;

struct LineCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.label; }

class LineRulesTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRulesTest, SplitsAtCarriageReturns) {
  TempDir dir;
  const ReadOutcome got = ReadAllLines(dir.Write("f.txt", GetParam().bytes));
  EXPECT_EQ(got.last, LineReader::Status::kEnd);
  EXPECT_EQ(got.lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineRulesTest,
    ::testing::Values(
        LineCase{"Empty", "", {}},
        LineCase{"Crlf", "From: a\r\nTo: b\r\n", {"From: a", "To: b"}},
        LineCase{"LoneCr", "one\rtwo\r", {"one", "two"}},
        LineCase{"LoneLfIsData", "a\nb\r\nc", {"a\nb", "c"}},
        LineCase{"LfAtLineStartAfterLf", "x\r\n\nz\r", {"x", "\nz"}},
        LineCase{"NoFinalCr", "head\r\ntail", {"head", "tail"}},
        LineCase{"CrAtVeryEnd", "only\r", {"only"}},
        LineCase{"JustCr", "\r", {""}},
        LineCase{"JustLf", "\n", {"\n"}},
        LineCase{"EmptyLines", "a\r\n\r\n\r\rb", {"a", "", "", "", "b"}},
        // Only one LF is skipped after a CR.
        LineCase{"CrLfLf", "a\r\n\nb\r\n", {"a", "\nb"}},
        LineCase{"BytesKept", "\x00\xff\xe9\t \r\n"s, {"\x00\xff\xe9\t "s}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.label; });

// Wherever the reader's internal chunks end, a CRLF split over two reads is
// one line end, not a line end followed by a line holding LF.
TEST(LineReaderTest, CrLfAcrossReadBoundaries) {
  TempDir dir;
  for (std::size_t base : {4096u, 8192u, 16384u, 24576u, 32768u, 57344u, 65536u,
                           122880u, 131072u, 196608u}) {
    for (std::size_t crOffset = base - 2; crOffset <= base + 1; ++crOffset) {
      std::vector<std::string> expected;
      const std::string bytes = ContentWithCrAt(crOffset, expected);
      ASSERT_EQ(bytes[crOffset], '\r');
      const ReadOutcome got = ReadAllLines(dir.Write("b.txt", bytes));
      EXPECT_EQ(got.last, LineReader::Status::kEnd) << crOffset;
      EXPECT_EQ(got.lines, expected) << "CR at " << crOffset;
    }
  }
}

TEST(LineReaderTest, LongLineWithoutCrIsCapped) {
  TempDir dir;
  std::string bytes(10 * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('A' + i % 23);
  const ReadOutcome got = ReadAllLines(dir.Write("big.qdf", bytes));
  EXPECT_EQ(got.last, LineReader::Status::kEnd);
  ASSERT_EQ(got.lines.size(), 1u);
  EXPECT_EQ(got.lines[0], bytes.substr(0, LineReader::kMaxLineBytes));
}

TEST(LineReaderTest, RestOfLongLineDroppedUpToCr) {
  TempDir dir;
  const std::string longLine(3 * LineReader::kMaxLineBytes + 17, 'x');
  const std::string bytes =
      "first\r\n" + longLine.substr(0, 5) + "Y" + longLine + "\r\nnext\r\n";
  const ReadOutcome got = ReadAllLines(dir.Write("long.txt", bytes));
  ASSERT_EQ(got.lines.size(), 3u);
  EXPECT_EQ(got.lines[0], "first");
  EXPECT_EQ(got.lines[1].size(), LineReader::kMaxLineBytes);
  EXPECT_EQ(got.lines[1].substr(0, 7), "xxxxxYx");
  EXPECT_EQ(got.lines[2], "next");
}

TEST(LineReaderTest, LineOfExactlyMaxBytesKeptWhole) {
  TempDir dir;
  const std::string line(LineReader::kMaxLineBytes, 'q');
  const ReadOutcome got = ReadAllLines(dir.Write("max.txt", line + "\r\nz"));
  ASSERT_EQ(got.lines.size(), 2u);
  EXPECT_EQ(got.lines[0], line);
  EXPECT_EQ(got.lines[1], "z");
}

TEST(LineReaderTest, EndIsSticky) {
  TempDir dir;
  auto reader = OpenNativeLineReader(dir.Write("s.txt", "a\r"));
  ASSERT_TRUE(reader);
  std::string line = "stale";
  EXPECT_EQ(reader->ReadLine(line), LineReader::Status::kLine);
  EXPECT_EQ(line, "a");
  line = "stale";
  EXPECT_EQ(reader->ReadLine(line), LineReader::Status::kEnd);
  EXPECT_EQ(line, "");
  EXPECT_EQ(reader->ReadLine(line), LineReader::Status::kEnd);
}

// Readers reuse their memory from one to the next; two open at once, or one
// after another, each reads its own file from its start.
TEST(LineReaderTest, ReadersDoNotShareState) {
  TempDir dir;
  const std::string a = dir.Write("a.txt", "a1\r\na2\r\na3\r\n");
  const std::string b = dir.Write("b.txt", "b1\r\nb2\r\n");
  std::string line;
  {
    auto first = OpenNativeLineReader(a);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->ReadLine(line), LineReader::Status::kLine);
    EXPECT_EQ(line, "a1");
  }  // closed halfway through
  auto ra = OpenNativeLineReader(a);
  auto rb = OpenNativeLineReader(b);
  ASSERT_TRUE(ra && rb);
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    if (ra->ReadLine(line) == LineReader::Status::kLine) seen.push_back(line);
    if (rb->ReadLine(line) == LineReader::Status::kLine) seen.push_back(line);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "a2", "b2", "a3"}));
  EXPECT_EQ(rb->ReadLine(line), LineReader::Status::kEnd);
  ra.reset();
  auto again = OpenNativeLineReader(b);
  ASSERT_TRUE(again);
  ASSERT_EQ(again->ReadLine(line), LineReader::Status::kLine);
  EXPECT_EQ(line, "b1");
}

// ---- Over any byte source ------------------------------------------------------

// Hands out `bytes` in pieces of at most `piece` bytes, whatever is asked
// for, as a pipe or a slow share may; counts the kind checks.
class PieceSource : public sorvane::platform::ByteSource {
 public:
  PieceSource(std::string bytes, std::size_t piece, bool regular, int* kindChecks)
      : bytes_(std::move(bytes)), piece_(piece), regular_(regular), kindChecks_(kindChecks) {}
  std::int64_t Read(char* into, std::size_t n) override {
    const std::size_t count = std::min({n, piece_, bytes_.size() - at_});
    bytes_.copy(into, count, at_);
    at_ += count;
    return static_cast<std::int64_t>(count);
  }
  bool IsRegularFile() override {
    ++*kindChecks_;
    return regular_;
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
  bool regular_;
  int* kindChecks_;
};

ReadOutcome ReadPieces(const std::string& bytes, std::size_t piece, bool knownRegular,
                       bool regular, int& kindChecks) {
  ReadOutcome out;
  auto reader = sorvane::platform::LineReaderOver(
      std::make_unique<PieceSource>(bytes, piece, regular, &kindChecks), knownRegular);
  std::string line;
  while ((out.last = reader->ReadLine(line)) == LineReader::Status::kLine) out.lines.push_back(line);
  return out;
}

// However the bytes arrive, a CR split from its LF, a line split across
// reads, the lines are the same.
TEST(LineReaderOverSourceTest, LinesDoNotDependOnHowTheBytesArrive) {
  const std::string bytes = "one\r\ntwo\rthree\nstill three\r\r\n\r\nlast";
  const std::vector<std::string> expected = {"one", "two", "three\nstill three", "", "", "last"};
  for (const std::size_t piece : {1u, 2u, 3u, 4u, 5u, 7u, 64u}) {
    int checks = 0;
    const ReadOutcome out = ReadPieces(bytes, piece, /*knownRegular=*/true, true, checks);
    EXPECT_EQ(out.lines, expected) << piece;
    EXPECT_EQ(out.last, LineReader::Status::kEnd) << piece;
    EXPECT_EQ(checks, 0) << piece;
  }
}

// A source not known to be a regular file is asked once, before the third
// read: a file read in two reads is never asked, one that is no regular
// file fails there.
TEST(LineReaderOverSourceTest, KindIsAskedOnceBeforeTheThirdRead) {
  struct Case {
    std::size_t piece;
    bool regular;
    int checks;
    LineReader::Status last;
    std::size_t lines;
  };
  const std::string bytes = "a\rb\rc\rd\r";  // four lines of two bytes
  const Case cases[] = {
      {8, false, 0, LineReader::Status::kEnd, 4},   // one read of data, one of the end
      {4, true, 1, LineReader::Status::kEnd, 4},    // needs a third read: asked, goes on
      {4, false, 1, LineReader::Status::kError, 4}, // asked, refused at the end of read two
      {2, false, 1, LineReader::Status::kError, 2},
  };
  for (const Case& c : cases) {
    int checks = 0;
    const ReadOutcome out = ReadPieces(bytes, c.piece, /*knownRegular=*/false, c.regular, checks);
    EXPECT_EQ(checks, c.checks) << c.piece << " " << c.regular;
    EXPECT_EQ(out.last, c.last) << c.piece << " " << c.regular;
    EXPECT_EQ(out.lines.size(), c.lines) << c.piece << " " << c.regular;
  }
}

// A source whose short read is its end (a file opened by name): the reads
// the reader makes for files of a few lengths around its first read (8 KiB).
class CountingFileSource : public sorvane::platform::ByteSource {
 public:
  CountingFileSource(std::string bytes, bool shortReadEnds, int* reads)
      : bytes_(std::move(bytes)), shortReadEnds_(shortReadEnds), reads_(reads) {}
  std::int64_t Read(char* into, std::size_t n) override {
    ++*reads_;
    const std::size_t count = std::min(n, bytes_.size() - at_);
    bytes_.copy(into, count, at_);
    at_ += count;
    return static_cast<std::int64_t>(count);
  }
  bool IsRegularFile() override { return true; }
  bool ShortReadEnds() const override { return shortReadEnds_; }

 private:
  std::string bytes_;
  bool shortReadEnds_;
  int* reads_;
  std::size_t at_ = 0;
};

TEST(LineReaderOverSourceTest, ShortReadEndsTheFileWithoutAnotherRead) {
  struct Case {
    std::size_t size;
    bool shortReadEnds;
    int reads;
  };
  const Case cases[] = {
      {0, true, 1},    {5, true, 1},    {8191, true, 1}, {8192, true, 2},
      {8193, true, 2}, {5, false, 2},   {8192, false, 2}, {30000, true, 3},
  };
  for (const Case& c : cases) {
    // Lines of 9 bytes and a CR, the last one cut where the size ends.
    std::string bytes;
    for (std::size_t i = 0; i < c.size; ++i) bytes.push_back(i % 10 == 9 ? '\r' : static_cast<char>('a' + i % 10));
    std::vector<std::string> expected;
    for (std::size_t at = 0; at < c.size; at += 10) expected.push_back(bytes.substr(at, 9));
    int reads = 0;
    auto reader = sorvane::platform::LineReaderOver(
        std::make_unique<CountingFileSource>(bytes, c.shortReadEnds, &reads), true);
    std::vector<std::string> lines;
    std::string line;
    LineReader::Status last;
    while ((last = reader->ReadLine(line)) == LineReader::Status::kLine) lines.push_back(line);
    EXPECT_EQ(last, LineReader::Status::kEnd) << c.size;
    EXPECT_EQ(lines, expected) << c.size << " " << c.shortReadEnds;
    EXPECT_EQ(reads, c.reads) << c.size << " " << c.shortReadEnds;
    EXPECT_EQ(reader->ReadLine(line), LineReader::Status::kEnd) << c.size;
    EXPECT_EQ(reads, c.reads) << c.size << " " << c.shortReadEnds;
  }
}

}  // namespace
