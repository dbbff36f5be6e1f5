// A job as a record: its dates as ISO 8601, its fields in order, and the
// record read back from csv and JSON as the values the job holds, its
// headers decoded or raw.
#include "batch/job_record.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "mailtext/internet_time.h"
#include "record_readers.h"

namespace {

namespace s = sorvane::batch;
namespace q = sorvane::queue;
namespace mt = sorvane::mailtext;

// The grid's text of the same date, rewritten as ISO 8601 by hand.
std::string GridAsIso(mt::DateTime t) {
  // Drops the first character of the grid's text and turns it into ISO form, so it agrees with
  // IsoJobDate only where the rest of the grid's text is a date and time joined by one space.
  std::string text = mt::FormatQueueDate(t).substr(1);
  // Slash becomes dash, space becomes 'T', every other character stays.
  for (char& c : text) c = c == '/' ? '-' : c == ' ' ? 'T' : c;
  return text + "Z";
}

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// A default DateTime, an unparsable header and file time zero are all placeholders shown as "";
// DateTime{1} prints as 1899-12-30T00:00:01Z, so seconds count from that day, and -86400 lands one
// day earlier.
TEST(JobRecord, DateAsTheGridShowsIt) {
  const struct {
    const char* name;
    mt::DateTime date;
    std::string iso;
  } cases[] = {
      {"no Date header", mt::DateTime{}, ""},
      {"Date header that does not parse", mt::InternetTimeToDate("next Tuesday"), ""},
      {"file time zero", mt::DateTimeFromFields(1601, 1, 1, 0, 0, 0), ""},
      {"a second after file time zero", mt::DateTimeFromFields(1601, 1, 1, 0, 0, 1),
       "1601-01-01T00:00:01Z"},
      {"a second after the zero date", mt::DateTime{1}, "1899-12-30T00:00:01Z"},
      {"a day before the zero date", mt::DateTime{-86400}, "1899-12-29T00:00:00Z"},
      {"parsed header, zone applied", mt::InternetTimeToDate("Mon, 12 May 2003 16:33:20 +0200"),
       "2003-05-12T14:33:20Z"},
      {"leap day", mt::DateTimeFromFields(2024, 2, 29, 23, 59, 59), "2024-02-29T23:59:59Z"},
      {"last year the grid shows", mt::DateTimeFromFields(9999, 12, 31, 23, 59, 59),
       "9999-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s::IsoJobDate(c.date), c.iso) << c.name;
    // Within this table a date is a placeholder exactly when its text is empty; the next test
    // shows empty text that is no placeholder.
    EXPECT_EQ(s::IsPlaceholderDate(c.date), c.iso.empty()) << c.name;
    if (!c.iso.empty()) {
      // Every real date must read the same as the grid's own text rewritten.
      EXPECT_EQ(c.iso, GridAsIso(c.date)) << c.name;
    }
  }
}

// Dates no reader makes are no date at all, never a garbled year.
TEST(JobRecord, DateOutsideTheYearsItCanShowIsEmpty) {
  // Years before 1601 or after 9999, year 0 and both int64 extremes show as "", yet none counts as
  // a placeholder: empty here means unshowable, not absent.
  const struct {
    const char* name;
    mt::DateTime date;
  } cases[] = {
      {"a second before 1601", mt::DateTime{mt::DateTimeFromFields(1601, 1, 1, 0, 0, 0).seconds - 1}},
      {"year 10000", mt::DateTimeFromFields(10000, 1, 1, 0, 0, 0)},
      {"year 0", mt::DateTimeFromFields(0, 6, 1, 0, 0, 0)},
      {"lowest", mt::DateTime{kMin}},
      {"highest", mt::DateTime{kMax}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s::IsoJobDate(c.date), "") << c.name;
    EXPECT_FALSE(s::IsPlaceholderDate(c.date)) << c.name;
  }
}

// Seconds since 1970-01-01 in UTC, negatives before it: -1 is the last second of 1969, and
// 951782400 and 4102444800 test the leap rules of 2000 and 2100. The range runs from -11644473600
// (1601) to 253402300799 (end of 9999), and one second past either end gives "".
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
      {-11644473600, "1601-01-01T00:00:00Z"},
      {253402300799, "9999-12-31T23:59:59Z"},
      // Beyond the years it can show: nothing, for every value.
      {-11644473601, ""},
      {253402300800, ""},
      {kMin, ""},
      {kMin + 1, ""},
      {kMax, ""},
      {kMax - 25569LL * 86400, ""},  // would overflow on adding the epoch
  };
  for (const auto& c : cases) EXPECT_EQ(s::IsoUtc(c.seconds), c.iso) << c.seconds;
}

// A job whose every text field needs care in some format.
q::QueueJobInfo TrickyJob() {
  // Quotes and commas test csv quoting, the negative Re and the largest uint64 Size test number
  // printing, and the subject mixes non-UTF-8 bytes with quote, comma, tab, CR LF, backslash and
  // 0x01.
  q::QueueJobInfo info;
  info.Path = "P:\\Mercury\\Queue\\MO000001.QDF";
  info.QifName = "ab\"c,d.QIF";
  info.Re = -2;
  info.Size = 18446744073709551615ULL;
  info.Date = mt::DateTimeFromFields(2003, 5, 12, 14, 33, 20);
  info.Subject = "Caf\xe9 \x80 \"deal\", 50%\tnow\r\nmore \\ \x01";
  info.From = "\"Doe, J\xc3\xa9r\xc3\xb4me\" <jd@example.org>";
  // A folded To: the record takes the whole value, not the grid's first line.
  info.To = "a@b.example,";
  info.Unfolded.To = "a@b.example,\nc@d.example";
  info.ReturnPath = "<>";
  info.ReadError = "Permission \"denied\", \x01";
  // These two bits come out in the cut column as "subject,to".
  info.HeadersCut = q::kToBit | q::kSubjectBit;
  return info;
}

// The record of TrickyJob in column order: the file name without its folder, the queued time from
// 1234567890, the To taken from Unfolded, and the subject's stray bytes rewritten as UTF-8 while
// the already UTF-8 From passes unchanged; tab, CR and LF stay raw in csv and JSON.
const std::vector<std::string> kTrickyUtf8 = {
    "MO000001.QDF",
    "ab\"c,d.QIF",
    "-2",
    "18446744073709551615",
    "2003-05-12T14:33:20Z",
    "2009-02-13T23:31:30Z",
    "Caf\xc3\xa9 \xe2\x82\xac \"deal\", 50%\tnow\r\nmore \\ \x01",
    "\"Doe, J\xc3\xa9r\xc3\xb4me\" <jd@example.org>",
    "a@b.example,\nc@d.example",
    "<>",
    "Permission \"denied\", \x01",
    "subject,to",
};

// Header, each Record, then End, in that order, into a string; headers are decoded unless the
// caller asks for kRaw.
std::string WriteJobs(s::RowFormat format, const std::vector<s::ListedJob>& jobs,
                      s::HeaderText headers = s::HeaderText::kDecoded) {
  std::ostringstream out;
  s::JobWriter writer(format, out, headers);
  writer.Header();
  for (const s::ListedJob& job : jobs) writer.Record(job);
  writer.End();
  return out.str();
}

TEST(JobRecord, CsvReadsBackAsTheJob) {
  const q::QueueJobInfo info = TrickyJob();
  const std::string csv = WriteJobs(s::RowFormat::kCsv, {{"MO000001.QDF", info, 1234567890}});
  const std::vector<std::vector<std::string>> expected = {
      {"file", "qif", "re", "size", "date", "queued", "subject", "from", "to", "return_path",
       "error", "cut"},
      kTrickyUtf8};
  // ReadCsv gives back the header row and the record intact, so the quoting carried every quote,
  // comma and line break inside the fields.
  EXPECT_EQ(support::ReadCsv(csv), expected);
}

TEST(JobRecord, JsonReadsBackAsTheJob) {
  const q::QueueJobInfo info = TrickyJob();
  q::QueueJobInfo undated;
  const std::string json = WriteJobs(s::RowFormat::kJson, {{"MO000001.QDF", info, 1234567890},
                                                          {"MO000002.QDF", undated, 0},
                                                          {"MO000003.QDF", undated, std::nullopt},
                                                          {"MO000004.QDF", undated, kMin}});
  // Four objects, one per line, each ending in a newline, so the split yields five pieces with an
  // empty last one.
  const std::vector<std::string> lines = support::Split(json, '\n');
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], "");  // the last line ended like the others
  std::vector<support::JsonMember> expected;
  // The expected members come from kJobColumns, so the JSON uses the same names and order as csv,
  // and the columns marked number (re, size) must be JSON numbers.
  for (std::size_t i = 0; i < s::kJobColumns.size(); ++i)
    expected.push_back({std::string(s::kJobColumns[i].name), kTrickyUtf8[i],
                        s::kJobColumns[i].number});
  EXPECT_EQ(support::ReadJsonObject(lines[0]), expected);
  // No date, and a time the file system did not give or that no date
  // can show: missing, not "".
  std::vector<support::JsonMember> empty = {
      {"file", "MO000002.QDF"}, {"qif", ""}, {"re", "0", true}, {"size", "0", true},
      {"date", "", false, true}, {"queued", "1970-01-01T00:00:00Z"}, {"subject", ""},
      {"from", ""}, {"to", ""}, {"return_path", ""}, {"error", ""}, {"cut", ""}};
  // Queued 0 is a real time, 1970-01-01T00:00:00Z, while the undated date is left out of the
  // object rather than written as "".
  EXPECT_EQ(support::ReadJsonObject(lines[1]), empty);
  empty[0].value = "MO000003.QDF";
  empty[5] = {"queued", "", false, true};
  EXPECT_EQ(support::ReadJsonObject(lines[2]), empty);
  empty[0].value = "MO000004.QDF";
  EXPECT_EQ(support::ReadJsonObject(lines[3]), empty);
}

// Headers as people read them by default, as stored with kRaw; decoding
// never touches the other fields.
TEST(JobRecord, HeadersDecodedUnlessRaw) {
  // The subject's two encoded words, one B and one Q, join without the space between them; in the
  // From, =2C gives a comma and underscores give spaces.
  q::QueueJobInfo info;
  info.Subject = "=?utf-8?B?Q2Fmw6k=?= =?iso-8859-1?Q?=E0_la_carte?=";
  info.From = "=?iso-8859-1?Q?Doe=2C_J=E9r=F4me?= <jd@example.org>";
  info.To = "plain@example.org";
  info.ReturnPath = "=?utf-8?Q?bounce?= <b@example.org>";
  info.QifName = "=?utf-8?Q?q?=";
  info.ReadError = "=?utf-8?Q?e?=";
  const s::ListedJob job{"=?utf-8?Q?f?=", info, std::nullopt};

  const s::JobRecord decoded = s::JobRecordValues(job);
  EXPECT_EQ(decoded[6], "Caf\xc3\xa9\xc3\xa0 la carte");
  EXPECT_EQ(decoded[7], "Doe, J\xc3\xa9r\xc3\xb4me <jd@example.org>");
  EXPECT_EQ(decoded[8], "plain@example.org");
  EXPECT_EQ(decoded[9], "bounce <b@example.org>");
  // File, QIF name and error keep encoded words verbatim: only indexes 6 to 9 (subject, from, to,
  // return path) are header fields.
  EXPECT_EQ(decoded[0], "=?utf-8?Q?f?=");
  EXPECT_EQ(decoded[1], "=?utf-8?Q?q?=");
  EXPECT_EQ(decoded[10], "=?utf-8?Q?e?=");

  const s::JobRecord raw = s::JobRecordValues(job, s::HeaderText::kRaw);
  EXPECT_EQ(raw[6], info.Subject);
  EXPECT_EQ(raw[7], info.From);
  EXPECT_EQ(raw[9], info.ReturnPath);

  // The writer takes the same choice, and raw bytes still come out as text.
  info.To = "caf\xe9 =?utf-8?Q?x?=";
  const auto rawCsv = support::ReadCsv(WriteJobs(s::RowFormat::kCsv, {job}, s::HeaderText::kRaw));
  ASSERT_TRUE(rawCsv.has_value());
  // A header row and one record.
  ASSERT_EQ(rawCsv->size(), 2u);
  EXPECT_EQ((*rawCsv)[1][8], "caf\xc3\xa9 =?utf-8?Q?x?=");
  EXPECT_EQ((*rawCsv)[1][6], info.Subject);
  const auto csv = support::ReadCsv(WriteJobs(s::RowFormat::kCsv, {job}));
  ASSERT_TRUE(csv.has_value());
  EXPECT_EQ((*csv)[1][8], "caf\xc3\xa9 x");
  EXPECT_EQ((*csv)[1][6], "Caf\xc3\xa9\xc3\xa0 la carte");
}

// Filling one record after another into the same room leaves nothing of
// the job before.
TEST(JobRecord, RoomReusedHoldsOnlyTheLastJob) {
  const q::QueueJobInfo full = TrickyJob();
  const q::QueueJobInfo empty;
  s::JobRecord values;
  // The second fill has an empty job and no queued time, so every slot must be overwritten: re and
  // size become "0", every other field except the file becomes "".
  s::FillJobRecordValues({"MO000001.QDF", full, 1234567890}, values);
  s::FillJobRecordValues({"B.QDF", empty, std::nullopt}, values);
  EXPECT_EQ(values, (s::JobRecord{"B.QDF", "", "0", "0", "", "", "", "", "", "", "", ""}));
}

TEST(JobRecord, TsvLineHoldsTheFieldsInOrder) {
  const q::QueueJobInfo info = TrickyJob();
  // TSV puts no quotes around fields: tab, CR and LF inside a field each become a space, so
  // "50%\tnow\r\nmore" turns into "50% now  more" with two spaces, and the To's newline becomes
  // one.
  const std::string tsv = WriteJobs(s::RowFormat::kTsv, {{"MO000001.QDF", info, 1234567890}});
  const std::vector<std::string> lines = support::Split(tsv, '\n');
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "file\tqif\tre\tsize\tdate\tqueued\tsubject\tfrom\tto\treturn_path\terror\tcut");
  EXPECT_EQ(support::Split(lines[1], '\t'),
            (std::vector<std::string>{
                "MO000001.QDF", "ab\"c,d.QIF", "-2", "18446744073709551615",
                "2003-05-12T14:33:20Z", "2009-02-13T23:31:30Z",
                "Caf\xc3\xa9 \xe2\x82\xac \"deal\", 50% now  more \\ \x01",
                "\"Doe, J\xc3\xa9r\xc3\xb4me\" <jd@example.org>", "a@b.example, c@d.example", "<>",
                "Permission \"denied\", \x01", "subject,to"}));
  EXPECT_EQ(lines[2], "");
}

TEST(JobRecord, EmptyQueueIsTheHeaderAlone) {
  // An empty queue still writes the header: TSV ends it with LF, csv with CR LF, the spreadsheet
  // form puts a UTF-8 byte order mark before the csv header, and JSON writes nothing at all.
  EXPECT_EQ(WriteJobs(s::RowFormat::kTsv, {}),
            "file\tqif\tre\tsize\tdate\tqueued\tsubject\tfrom\tto\treturn_path\terror\tcut\n");
  EXPECT_EQ(WriteJobs(s::RowFormat::kCsv, {}),
            "file,qif,re,size,date,queued,subject,from,to,return_path,error,cut\r\n");
  EXPECT_EQ(WriteJobs(s::RowFormat::kSpreadsheet, {}),
            "\xEF\xBB\xBF"
            "file,qif,re,size,date,queued,subject,from,to,return_path,error,cut\r\n");
  EXPECT_EQ(WriteJobs(s::RowFormat::kJson, {}), "");
}

}  // namespace
