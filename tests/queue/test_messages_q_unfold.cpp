// The reader's whole header values: folded headers unfolded beside the
// first lines the grid shows, long values kept up to their bound and
// marked where cut.
#include "queue/messages_q.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/file_services.h"
#include "platform/line_reader.h"
#include "temp_drive.h"

namespace {

namespace q = sorvane::queue;
namespace mt = sorvane::mailtext;
using sorvane::platform::LineReader;
using sorvane::platform::RealFileServices;

// CrLf ends every line with "\r\n", so an empty entry gives the blank line that ends the headers;
// for example, {"To: a", ""} gives "To: a\r\n\r\n".
std::string CrLf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

class Unfolding : public ::testing::Test {
 protected:
  // Read writes the data as Queue/AB.qdf and reads it into the shared job_ through real file
  // services; a result other than kOk fails the test, but the copy is still returned.
  q::QueueJobInfo Read(const std::string& data) {
    drive_.Write("Queue/AB.qdf", data);
    // The path reaches the same file through the T: letter the fixture's drive was made with.
    job_.Path = "T:\\Queue\\AB.qdf";
    EXPECT_EQ(q::ReadQueueJob(job_, RealFileServices(), scratch_), q::ReadResult::kOk);
    return job_;
  }

  support::TempDrive drive_{'T'};
  q::JobScratch scratch_;
  q::QueueJobInfo job_;  // reused from read to read, as a scan does
};

struct FoldCase {
  const char* name;
  std::string data;
  std::string to;         // the first-line field
  std::string unfoldedTo; // "" when the field is the whole value
  std::string wholeTo;
};

// PrintTo lets gtest name a failing case by its name instead of dumping the struct.
void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }

class FoldedTo : public Unfolding, public ::testing::WithParamInterface<FoldCase> {};

// Each case checks the first-line field, the unfolded copy and WholeTo, and that no folded value
// reached the cut bound.
TEST_P(FoldedTo, KeepsFirstLineAndWholeValue) {
  const FoldCase& c = GetParam();
  const q::QueueJobInfo job = Read(c.data);
  EXPECT_EQ(job.To, c.to);
  EXPECT_EQ(job.Unfolded.To, c.unfoldedTo);
  EXPECT_EQ(q::WholeTo(job), c.wholeTo);
  EXPECT_EQ(job.HeadersCut, 0);
}

// Traced cases: in LaterEmptyIgnored, a later "To: " with no value keeps the earlier "a, b"; in
// OtherHeadersContinuationNotTaken, " To: y@z" continues Received, and "Toxic:" is not "To:", so
// To stays "q"; in LastHeaderOfAFileWithoutBody, a final "c" with no CRLF still joins, giving "a,
// b c".
INSTANTIATE_TEST_SUITE_P(
    Cases, FoldedTo,
    ::testing::Values(
        FoldCase{"ThreeLines",
                 CrLf({"To: a@one.example,", " b@two.example,", " c@three.example", "", "body"}),
                 "a@one.example,", "a@one.example, b@two.example, c@three.example",
                 "a@one.example, b@two.example, c@three.example"},
        FoldCase{"TabKeptAsWritten", CrLf({"To: Ann", "\t<ann@x.example>", ""}), "Ann",
                 "Ann\t<ann@x.example>", "Ann\t<ann@x.example>"},
        FoldCase{"FirstLineWithoutValue", CrLf({"To:", " a@x.example", ""}), "", "a@x.example",
                 "a@x.example"},
        FoldCase{"BlankContinuationKept", CrLf({"To: a@x.example", " ", ""}), "a@x.example",
                 "a@x.example ", "a@x.example "},
        FoldCase{"PlainHeaderHoldsNothingMore", CrLf({"To: a@x.example", "From: b", ""}),
                 "a@x.example", "", "a@x.example"},
        FoldCase{"LaterOneLineWins", CrLf({"To: a,", " b", "To: c", ""}), "c", "", "c"},
        FoldCase{"LaterFoldedWins", CrLf({"To: c", "To: a,", " b", ""}), "a,", "a, b", "a, b"},
        FoldCase{"LaterEmptyIgnored", CrLf({"To: a,", " b", "To: ", ""}), "a,", "a, b", "a, b"},
        FoldCase{"OtherHeadersContinuationNotTaken",
                 CrLf({"To: q", "Received: x", " To: y@z", "Toxic: 1", " y@z", ""}), "q", "", "q"},
        FoldCase{"BlankFirstLineStartsNoHeader", CrLf({" To: a", ""}), "", "", ""},
        FoldCase{"BodyNotRead", CrLf({"To: a", "", " b"}), "a", "", "a"},
        FoldCase{"LastHeaderOfAFileWithoutBody", "To: a,\r\n b\r\n c", "a,", "a, b c",
                 "a, b c"},
        FoldCase{"PrefixCaseIgnored", CrLf({"tO: a,", " b", ""}), "a,", "a, b", "a, b"}));

// Several header kinds fold in one file, and each grid field keeps only its first line.
TEST_F(Unfolding, EveryTextHeaderUnfoldsAndTheGridFieldsStay) {
  const q::QueueJobInfo job =
      Read(CrLf({"From: Ann", " <ann@x.example>", "Subject: =?utf-8?Q?Hello?=",
                 " =?utf-8?Q?_World?=", "Return-Path:", " <b@x.example>",
                 "Date: Mon, 12 May 2003 14:33:20 +0200", "", "body"}));
  EXPECT_EQ(job.From, "Ann");
  EXPECT_EQ(q::WholeFrom(job), "Ann <ann@x.example>");
  EXPECT_EQ(job.Subject, "=?utf-8?Q?Hello?=");
  EXPECT_EQ(q::WholeSubject(job), "=?utf-8?Q?Hello?= =?utf-8?Q?_World?=");
  // The first line of Return-Path carries no value, so the field is empty while the whole value
  // comes from the continuation.
  EXPECT_EQ(job.ReturnPath, "");
  EXPECT_EQ(q::WholeReturnPath(job), "<b@x.example>");
  // The +0200 offset is taken off the date, so 14:33:20 becomes 12:33:20.
  EXPECT_EQ(mt::FormatQueueDate(job.Date), "~2003/05/12 12:33:20");
}

// ~17 bytes an address: past the line reader's usual bound of a line.
std::string Addresses(int count) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    if (i > 0) list += ", ";
    list += "u" + std::to_string(i) + "@d.example";
  }
  return list;
}

TEST_F(Unfolding, OneLongLineIsWholeAndTheFieldKeepsItsFirstBytes) {
  // With 6000 addresses, the single line is longer than the line reader's bound, which the next
  // assert checks.
  const std::string list = Addresses(6000);
  ASSERT_GT(list.size(), LineReader::kMaxLineBytes);
  const q::QueueJobInfo job = Read(CrLf({"To: " + list, "Subject: s", ""}));
  // The field keeps kMaxLineBytes minus 4 bytes of the list, 4 being the length of "To: ", while
  // WholeTo still returns every address.
  EXPECT_EQ(job.To, list.substr(0, LineReader::kMaxLineBytes - 4));
  EXPECT_EQ(q::WholeTo(job), list);
  EXPECT_EQ(job.Subject, "s");
  // No cut mark is set: the value is over the line bound but within kMaxHeaderBytes.
  EXPECT_EQ(job.HeadersCut, 0);
}

TEST_F(Unfolding, ValuePastTheBoundIsCutAndMarked) {
  // Folded lines of 1000 bytes, well past the bound in all.
  const std::string chunk(999, 'x');
  std::string data = "Subject: first\r\n";
  // Each continuation adds 1000 bytes (a space plus 999 x's), so ten lines past kMaxHeaderBytes /
  // 1000 leave the value about 10000 bytes over the bound.
  const std::size_t lines = q::kMaxHeaderBytes / 1000 + 10;
  for (std::size_t i = 0; i < lines; ++i) data += " " + chunk + "\r\n";
  data += "To: t@x.example\r\n\r\n";
  const q::QueueJobInfo job = Read(data);
  EXPECT_EQ(job.Subject, "first");
  // The value is cut to exactly kMaxHeaderBytes. The folding space stays between "first" and the
  // first chunk, which gives "first x".
  EXPECT_EQ(job.Unfolded.Subject.size(), q::kMaxHeaderBytes);
  EXPECT_EQ(job.Unfolded.Subject.substr(0, 7), "first x");
  // HeadersCut is a bit mask; only the Subject bit is set, because To fits.
  EXPECT_EQ(job.HeadersCut, q::kSubjectBit);
  // The header after the overlong Subject is still read.
  EXPECT_EQ(job.To, "t@x.example");
}

// A value of exactly kMaxHeaderBytes is whole; four more bytes are dropped and set kFromBit.
TEST_F(Unfolding, BoundHoldsForOneLineAndExactSizeIsNotCut) {
  const std::string exact(q::kMaxHeaderBytes, 'a');
  q::QueueJobInfo job = Read(CrLf({"From: " + exact, ""}));
  EXPECT_EQ(q::WholeFrom(job), exact);
  EXPECT_EQ(job.HeadersCut, 0);

  job = Read(CrLf({"From: " + exact + "bbbb", ""}));
  EXPECT_EQ(q::WholeFrom(job), exact);
  EXPECT_EQ(job.HeadersCut, q::kFromBit);
}

// The later To replaces the cut value, and its bit is cleared with it.
TEST_F(Unfolding, LaterWholeValueClearsTheCutMark) {
  const std::string big(q::kMaxHeaderBytes + 10, 'a');
  const q::QueueJobInfo job = Read(CrLf({"To: " + big, "To: short", ""}));
  EXPECT_EQ(q::WholeTo(job), "short");
  EXPECT_EQ(job.HeadersCut, 0);
}

TEST_F(Unfolding, ReusedRecordCarriesNoWholeValueOver) {
  // This first read leaves the To cut bit set and a folded Subject in the reused job_.
  Read(CrLf({"To: " + std::string(q::kMaxHeaderBytes + 1, 'a'), "Subject: a,", " b", ""}));
  ASSERT_NE(job_.HeadersCut, 0);
  const q::QueueJobInfo job = Read(CrLf({"To: x", "Subject: y", ""}));
  // The second file folds nothing, so a whole value left from the first read would show up here.
  EXPECT_TRUE(job.Unfolded.Empty());
  EXPECT_EQ(job.HeadersCut, 0);
  EXPECT_EQ(q::WholeTo(job), "x");
  EXPECT_EQ(q::WholeSubject(job), "y");
}

}  // namespace
