// A job as a record: its dates as ISO 8601, its fields in order, and the
// record read back from csv and JSON as the values the job holds.
#include "scan/job_record.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "queue/internet_time.h"
#include "record_readers.h"

namespace {

namespace s = sorvane::scan;
namespace q = sorvane::queue;

// The grid's text of the same date, rewritten as ISO 8601 by hand.
std::string GridAsIso(q::DateTime t) {
  // The grid text has its first character dropped, then "/" becomes "-" and the space becomes "T".
  std::string text = q::FormatQueueDate(t).substr(1);
  for (char& c : text) c = c == '/' ? '-' : c == ' ' ? 'T' : c;
  return text;
}

// Placeholder dates print as "": no date at all, a header that does not parse, and file time zero
// (1601-01-01 00:00:00). One second later prints. DateTime counts seconds from 1899-12-30, with
// negative values going back before it. A "+0200" header at 16:33:20 is stored as 14:33:20.
TEST(JobRecord, DateAsTheGridShowsIt) {
  const struct {
    const char* name;
    q::DateTime date;
    std::string iso;
  } cases[] = {
      {"no Date header", q::DateTime{}, ""},
      {"Date header that does not parse", q::InternetTimeToDate("next Tuesday"), ""},
      {"file time zero", q::DateTimeFromFields(1601, 1, 1, 0, 0, 0), ""},
      {"a second after file time zero", q::DateTimeFromFields(1601, 1, 1, 0, 0, 1),
       "1601-01-01T00:00:01"},
      {"a second after the zero date", q::DateTime{1}, "1899-12-30T00:00:01"},
      {"a day before the zero date", q::DateTime{-86400}, "1899-12-29T00:00:00"},
      {"parsed header, zone applied", q::InternetTimeToDate("Mon, 12 May 2003 16:33:20 +0200"),
       "2003-05-12T14:33:20"},
      {"leap day", q::DateTimeFromFields(2024, 2, 29, 23, 59, 59), "2024-02-29T23:59:59"},
      {"last year the grid shows", q::DateTimeFromFields(9999, 12, 31, 23, 59, 59),
       "9999-12-31T23:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s::IsoJobDate(c.date), c.iso) << c.name;
    // IsPlaceholderDate is true exactly when the ISO text is empty.
    EXPECT_EQ(s::IsPlaceholderDate(c.date), c.iso.empty()) << c.name;
    if (!c.iso.empty()) {
      EXPECT_EQ(c.iso, GridAsIso(c.date)) << c.name;
    }
  }
}

// IsoUtc turns seconds since 1970 into UTC with a "Z" suffix. Negative values reach back before
// 1970, so -1 gives 1969-12-31T23:59:59Z.
TEST(JobRecord, QueuedAsUtc) {
  const struct {
    std::int64_t seconds;
    const char* iso;
  } cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {-1, "1969-12-31T23:59:59Z"},
      {951782400, "2000-02-29T00:00:00Z"},
      {1234567890, "2009-02-13T23:31:30Z"},
      {1709251199, "2024-02-29T23:59:59Z"},
      {4102444800, "2100-01-01T00:00:00Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(s::IsoUtc(c.seconds), c.iso) << c.seconds;
}

// A job whose every text field needs care in some format.
q::QueueJobInfo TrickyJob() {
  q::QueueJobInfo info;
  info.Path = "P:\\Mercury\\Queue\\MO000001.QDF";
  info.QifName = "ab\"c,d.QIF";
  info.Re = -2;
  // This is the largest unsigned 64-bit size, which must print in full and not as a negative
  // number.
  info.Size = 18446744073709551615ULL;
  info.Date = q::DateTimeFromFields(2003, 5, 12, 14, 33, 20);
  // The subject's single-byte code-page characters, its quote, comma, tab, CR LF, backslash and
  // control byte each need care in some output format.
  info.Subject = "Caf\xe9 \x80 \"deal\", 50%\tnow\r\nmore \\ \x01";
  info.From = "\"Doe, J\xc3\xa9r\xc3\xb4me\" <jd@example.org>";
  info.To = "a@b.example,\nc@d.example";
  info.ReturnPath = "<>";
  return info;
}

// These are the expected values in column order. The file column is the listed name, not the path.
// Re stays signed. The subject's single-byte characters become UTF-8 sequences, while the From
// field, already UTF-8, is unchanged.
const std::vector<std::string> kTrickyUtf8 = {
    "MO000001.QDF",
    "ab\"c,d.QIF",
    "-2",
    "18446744073709551615",
    "2003-05-12T14:33:20",
    "2009-02-13T23:31:30Z",
    "Caf\xc3\xa9 \xe2\x82\xac \"deal\", 50%\tnow\r\nmore \\ \x01",
    "\"Doe, J\xc3\xa9r\xc3\xb4me\" <jd@example.org>",
    "a@b.example,\nc@d.example",
    "<>",
};

// Header, each Record, then End: the writer is driven in that order.
std::string WriteJobs(s::RowFormat format, const std::vector<s::ListedJob>& jobs) {
  std::ostringstream out;
  s::JobWriter writer(format, out);
  writer.Header();
  for (const s::ListedJob& job : jobs) writer.Record(job);
  writer.End();
  return out.str();
}

// CSV quotes its fields so that quotes, commas, tab and line breaks read back unchanged, after a
// header row of the column names.
TEST(JobRecord, CsvReadsBackAsTheJob) {
  const q::QueueJobInfo info = TrickyJob();
  const std::string csv = WriteJobs(s::RowFormat::kCsv, {{"MO000001.QDF", info, 1234567890}});
  const std::vector<std::vector<std::string>> expected = {
      {"file", "qif", "re", "size", "date", "queued", "subject", "from", "to", "return_path"},
      kTrickyUtf8};
  EXPECT_EQ(support::ReadCsv(csv), expected);
}

// JSON is one object per line, each ending in a newline, with members in column order. The column
// table marks re and size as JSON numbers. An undated job gives an empty date, and queued 0 gives
// 1970-01-01T00:00:00Z.
TEST(JobRecord, JsonReadsBackAsTheJob) {
  const q::QueueJobInfo info = TrickyJob();
  q::QueueJobInfo undated;
  const std::string json = WriteJobs(s::RowFormat::kJson, {{"MO000001.QDF", info, 1234567890},
                                                          {"MO000002.QDF", undated, 0}});
  const std::vector<std::string> lines = support::Split(json, '\n');
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "");  // the last line ended like the others
  std::vector<support::JsonMember> expected;
  for (std::size_t i = 0; i < s::kJobColumns.size(); ++i)
    expected.push_back({std::string(s::kJobColumns[i].name), kTrickyUtf8[i],
                        s::kJobColumns[i].number});
  EXPECT_EQ(support::ReadJsonObject(lines[0]), expected);
  const std::vector<support::JsonMember> empty = {
      {"file", "MO000002.QDF"}, {"qif", ""}, {"re", "0", true}, {"size", "0", true},
      {"date", ""}, {"queued", "1970-01-01T00:00:00Z"}, {"subject", ""}, {"from", ""},
      {"to", ""}, {"return_path", ""}};
  EXPECT_EQ(support::ReadJsonObject(lines[1]), empty);
}

// TSV replaces each tab, CR and LF inside a field with a space, so "50%\tnow\r\nmore" becomes "50%
// now  more", with two spaces from CR LF.
TEST(JobRecord, TsvLineHoldsTheFieldsInOrder) {
  const q::QueueJobInfo info = TrickyJob();
  const std::string tsv = WriteJobs(s::RowFormat::kTsv, {{"MO000001.QDF", info, 1234567890}});
  const std::vector<std::string> lines = support::Split(tsv, '\n');
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "file\tqif\tre\tsize\tdate\tqueued\tsubject\tfrom\tto\treturn_path");
  EXPECT_EQ(support::Split(lines[1], '\t'),
            (std::vector<std::string>{
                "MO000001.QDF", "ab\"c,d.QIF", "-2", "18446744073709551615",
                "2003-05-12T14:33:20", "2009-02-13T23:31:30Z",
                "Caf\xc3\xa9 \xe2\x82\xac \"deal\", 50% now  more \\ \x01",
                "\"Doe, J\xc3\xa9r\xc3\xb4me\" <jd@example.org>", "a@b.example, c@d.example", "<>"}));
  EXPECT_EQ(lines[2], "");
}

// With no jobs, TSV and CSV still write their header, ending in LF and CR LF respectively, while
// JSON writes nothing at all.
TEST(JobRecord, EmptyQueueIsTheHeaderAlone) {
  EXPECT_EQ(WriteJobs(s::RowFormat::kTsv, {}),
            "file\tqif\tre\tsize\tdate\tqueued\tsubject\tfrom\tto\treturn_path\n");
  EXPECT_EQ(WriteJobs(s::RowFormat::kCsv, {}),
            "file,qif,re,size,date,queued,subject,from,to,return_path\r\n");
  EXPECT_EQ(WriteJobs(s::RowFormat::kJson, {}), "");
}

}  // namespace
