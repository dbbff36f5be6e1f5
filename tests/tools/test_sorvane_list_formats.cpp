// sorvane-list's records, names, count and summary, run as a program: each
// format read back by a strict reader and matched against the grid of the
// same queue; the selections against a table of cases; the errors.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "record_readers.h"
#include "scan_fixtures.h"

namespace {

using scan_test::RunTool;
using scan_test::TempDrive;

// The tests write their files under Mercury/Queue of a TempDrive made with the letter Q and pass
// drive.Root() to RunTool. They therefore rely on the tool resolving this Q: path into that
// temporary folder. kBin is the tool's path as the build defines it.
const std::string kBin = SORVANE_LIST_BIN;
const std::string kQueue = "Q:\\Mercury\\Queue";
// The record columns, in order. The JSON test checks each object's names against them, and the CSV
// and TSV tests check the header row against them. ExpectRecordsMatchGrid requires exactly these
// twelve values in every record.
const std::vector<std::string> kFields = {"file",    "qif",  "re", "size",        "date", "queued",
                                          "subject", "from", "to", "return_path", "error",
                                          "cut"};

// Sets the last write time of `relative` to `age` ago.
void Age(const TempDrive& drive, const std::string& relative, std::chrono::hours age) {
  // Uses the clock of file_time_type itself, so no clock conversion is needed. The 48 hours given
  // to B put it past --older-than 1d but short of 3d.
  std::filesystem::last_write_time(drive.Native(relative),
                                   std::filesystem::file_time_type::clock::now() - age);
}

// Four jobs and an empty data file: a spam run from one sender, one job to
// a dead domain queued two days ago, one with a Windows-1252 subject and no
// date.
class ListFormats : public ::testing::Test {
 protected:
  // A.QCF is a control file beside A's data file, not a job of its own: the grid still has four
  // rows. Z.QDF is the empty data file, counted apart from the jobs.
  ListFormats() : drive_('Q') {
    // A's subject holds a literal TAB: the grid escapes it and TSV turns it into a blank. Its Date
    // at +0200 is the grid's ~2003/05/12 12:33:20, i.e. the time in UTC.
    Job("A.QDF", "From: Spam <x@spam.example>\r\nTo: a@ok.example\r\n"
                 "Subject: buy\tnow\r\nDate: Mon, 12 May 2003 14:33:20 +0200\r\n\r\nbody\r\n");
    drive_.Write("Mercury/Queue/A.QCF", "JOB1 CONTROL LINE: 5 READY\r\nDI: QIF00001.QIF\r\n");
    // B's subject has the byte 0xE9, which is not UTF-8. --subject matches it by its two-byte
    // UTF-8 form, the form the records also write.
    Job("B.QDF", "From: bob@ok.example\r\nTo: y@dead.example\r\nSubject: caf\xE9\r\n\r\n");
    // C's sender is in upper case, so "--from spam.example" still finds C as well as A.
    // "SPAM\.EXAMPLE$" finds only C, since A's From ends with '>'. C's To has a quoted comma in
    // its display name.
    Job("C.QDF", "From: y@SPAM.example\r\nTo: \"Doe, J\" <j@dead.example>\r\n"
                 "Return-Path: <bounce@spam.example>\r\nSubject: again\r\n\r\n");
    // D's subject has both quotes and a comma, the two characters CSV has to quote.
    Job("D.QDF", "From: ann@ok.example\r\nTo: z@ok.example\r\nSubject: \"quoted\", comma\r\n\r\n");
    drive_.Write("Mercury/Queue/Z.QDF", "");
    Age(drive_, "Mercury/Queue/B.QDF", std::chrono::hours(48));
  }
  void Job(const std::string& name, const std::string& text) {
    drive_.Write("Mercury/Queue/" + name, text);
  }
  // The queue folder always goes last, so callers pass only the options.
  scan_test::RunResult List(std::vector<std::string> args) {
    args.push_back(kQueue);
    return RunTool(kBin, args, drive_.Root());
  }
  // The grid's job rows (header and counters dropped), as cells.
  std::vector<std::vector<std::string>> GridRows(std::vector<std::string> args = {}) {
    // EXPECT rather than ASSERT: a failed run still yields rows for the caller to compare.
    const scan_test::RunResult r = List(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines = scan_test::Lines(r.out);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) rows.push_back(scan_test::Fields(lines[i]));
    return rows;
  }

  // Constructed with the letter Q in the constructor's initialiser, before any job is written.
  TempDrive drive_;
};

// The grid's Date cell "~2003/05/12 12:33:20" as the record writes it.
std::string IsoOfGridDate(const std::string& cell) {
  // The grid shows this cell for a job without a Date header (B here); its records leave date
  // empty.
  if (cell == "~1899/12/30 00:00:00") return "";
  // Drops the '~', turns '/' into '-' and the blank into 'T', then adds Z: "~2003/05/12 12:33:20"
  // becomes "2003-05-12T12:33:20Z".
  std::string iso = cell.substr(1);
  for (char& c : iso) c = c == '/' ? '-' : c == ' ' ? 'T' : c;
  return iso + "Z";
}

// A grid cell's bytes unescaped, then the one non-UTF-8 byte of the fixture
// as the records write it.
std::string GridCellAsRecordText(const std::string& cell) {
  std::string text;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    // A backslash followed by anything other than t, n or r yields that character, so "\\" gives
    // one backslash. A lone backslash at the end is kept as it is.
    if (cell[i] == '\\' && i + 1 < cell.size()) {
      const char e = cell[++i];
      text.push_back(e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e);
    } else if (cell[i] == '\xE9') {
      text += "\xC3\xA9";
    } else {
      text.push_back(cell[i]);
    }
  }
  return text;
}

// One record per grid row, same order, same values (the tsv's blanks for
// TAB aside); `queued` as UTC.
void ExpectRecordsMatchGrid(const std::vector<std::vector<std::string>>& records,
                            const std::vector<std::vector<std::string>>& grid, bool tsv) {
  // An ASSERT here only leaves this helper; the calling test goes on.
  ASSERT_EQ(records.size(), grid.size());
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const std::vector<std::string>& g = grid[i];
    const std::vector<std::string>& r = records[i];
    SCOPED_TRACE(g[1]);
    ASSERT_EQ(r.size(), kFields.size());
    // g[0] is the grid's row number and has no record column. queued is not in the grid, so the
    // record's own value is expected and only its shape is checked below. error and cut must be
    // empty for this fixture.
    std::vector<std::string> expected = {g[1], g[2], g[3], g[4], IsoOfGridDate(g[5]), r[5],
                                         GridCellAsRecordText(g[6]), GridCellAsRecordText(g[7]),
                                         GridCellAsRecordText(g[8]), GridCellAsRecordText(g[9]),
                                         "", ""};
    // TSV has no quoting, so a TAB inside a value is written as a blank. The expected values are
    // changed to match.
    if (tsv)
      for (std::string& v : expected)
        for (char& c : v) c = c == '\t' ? ' ' : c;
    EXPECT_EQ(r, expected);
    // ASSERT before indexing [10]. The 20 characters are the form YYYY-MM-DDThh:mm:ssZ.
    ASSERT_EQ(r[5].size(), 20u) << r[5];
    EXPECT_EQ(r[5][10], 'T');
    EXPECT_EQ(r[5].back(), 'Z');
  }
}

TEST_F(ListFormats, EveryFormatReadsBackAsTheGridOfTheSameScan) {
  const std::vector<std::vector<std::string>> grid = GridRows();
  ASSERT_EQ(grid.size(), 4u);

  const scan_test::RunResult json = List({"--format", "json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  std::vector<std::vector<std::string>> jsonRecords;
  for (const std::string& line : scan_test::Lines(json.out)) {
    // One object per line. Fields are compared by position, so their order matters as well as
    // their names. Only re and size may be bare numbers; every other value must be quoted.
    const auto object = support::ReadJsonObject(line);
    ASSERT_TRUE(object) << line;
    std::vector<std::string> values;
    ASSERT_EQ(object->size(), kFields.size()) << line;
    for (std::size_t f = 0; f < object->size(); ++f) {
      EXPECT_EQ((*object)[f].name, kFields[f]);
      EXPECT_EQ((*object)[f].number, kFields[f] == "re" || kFields[f] == "size");
      values.push_back((*object)[f].value);
    }
    jsonRecords.push_back(values);
  }
  ExpectRecordsMatchGrid(jsonRecords, grid, false);

  // The "--format=csv" form is exercised here, the spaced form elsewhere.
  const scan_test::RunResult csv = List({"--format=csv"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  // The strict reader fails on malformed quoting, such as in D's subject.
  auto csvRecords = support::ReadCsv(csv.out);
  ASSERT_TRUE(csvRecords) << csv.out;
  ASSERT_FALSE(csvRecords->empty());
  EXPECT_EQ(csvRecords->front(), kFields);
  csvRecords->erase(csvRecords->begin());
  ExpectRecordsMatchGrid(*csvRecords, grid, false);

  const scan_test::RunResult tsv = List({"--format", "tsv"});
  ASSERT_EQ(tsv.exitCode, 0) << tsv.err;
  std::vector<std::vector<std::string>> tsvRecords;
  // A plain split on TAB, which works only because TSV values cannot hold a TAB.
  for (const std::string& line : scan_test::Lines(tsv.out)) tsvRecords.push_back(support::Split(line, '\t'));
  ASSERT_FALSE(tsvRecords.empty());
  EXPECT_EQ(tsvRecords.front(), kFields);
  tsvRecords.erase(tsvRecords.begin());
  ExpectRecordsMatchGrid(tsvRecords, grid, true);
}

TEST_F(ListFormats, SelectionsKeepTheJobsEveryOptionAllows) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> names;
  } cases[] = {
      {{}, {"A.QDF", "B.QDF", "C.QDF", "D.QDF"}},
      {{"--from", "spam.example"}, {"A.QDF", "C.QDF"}},
      {{"--from", "SPAM\\.EXAMPLE$"}, {"C.QDF"}},  // searched in "y@SPAM.example"
      {{"--to", "@dead\\.example"}, {"B.QDF", "C.QDF"}},
      {{"--to=dead", "--from=spam"}, {"C.QDF"}},
      {{"--subject", "caf\xC3\xA9"}, {"B.QDF"}},  // the Windows-1252 subject as UTF-8
      {{"--subject", "^buy\tnow$"}, {"A.QDF"}},
      {{"--return-path", "bounce@"}, {"C.QDF"}},
      {{"--older-than", "1d"}, {"B.QDF"}},
      {{"--newer-than", "1d"}, {"A.QDF", "C.QDF", "D.QDF"}},
      {{"--older-than", "1d", "--to", "dead"}, {"B.QDF"}},
      {{"--older-than", "3d"}, {}},
      {{"--from", "nobody"}, {}},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    std::vector<std::string> args = c.args;
    // The --names output begins with a "#folder", TAB, folder line before the names.
    args.push_back("--names");
    const scan_test::RunResult names = List(args);
    EXPECT_EQ(names.exitCode, 0) << names.err;
    std::vector<std::string> listed = c.names;
    listed.insert(listed.begin(), "#folder\t" + kQueue);
    EXPECT_EQ(scan_test::Lines(names.out), listed);

    // Replaces the --names just appended, so each case runs with exactly one of the two.
    args.back() = "--count";
    EXPECT_EQ(List(args).out, std::to_string(c.names.size()) + "\n");

    // The grid shows the same jobs, numbered in order, and counts them.
    const scan_test::RunResult grid = List(c.args);
    const std::vector<std::string> lines = scan_test::Lines(grid.out);
    // Header, rows and counters, with at least one row line even when nothing is selected. For
    // example, "--from nobody" gives 2 + 1 = 3 lines.
    ASSERT_EQ(lines.size(), 2 + std::max<std::size_t>(c.names.size(), 1));
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      const std::vector<std::string> cells = scan_test::Fields(lines[1 + i]);
      // Rows are numbered from 1 in the order the names were listed.
      EXPECT_EQ(cells[0], std::to_string(i + 1));
      EXPECT_EQ(cells[1], c.names[i]);
    }
    const std::vector<std::string> counters = scan_test::Fields(lines.back());
    EXPECT_EQ(std::stoi(counters[1]), static_cast<int>(c.names.size()));
    // The empty data file is counted whatever the selection.
    EXPECT_EQ(std::stoi(counters[3]), 1);  // the empty data file
  }
}

TEST(SorvaneListFormats, AnEmptyQueueIsTheHeaderOnlyOrNothing) {
  TempDrive drive('Q');
  drive.MakeDir("Mercury/Queue");
  // An empty data file is not a job, so every format shows an empty queue: TSV and CSV (with CR
  // LF) print only the header, and JSON prints nothing.
  drive.Write("Mercury/Queue/E.QDF", "");
  const struct {
    const char* format;
    std::string out;
  } cases[] = {
      {"tsv", "file\tqif\tre\tsize\tdate\tqueued\tsubject\tfrom\tto\treturn_path\terror\tcut\n"},
      {"csv", "file,qif,re,size,date,queued,subject,from,to,return_path,error,cut\r\n"},
      {"json", ""},
  };
  for (const auto& c : cases) {
    const scan_test::RunResult r = RunTool(kBin, {"--format", c.format, kQueue}, drive.Root());
    EXPECT_EQ(r.exitCode, 0) << c.format;
    EXPECT_EQ(r.out, c.out) << c.format;
  }
  const scan_test::RunResult names = RunTool(kBin, {"--names", kQueue}, drive.Root());
  EXPECT_EQ(names.out, "#folder\t" + kQueue + "\n");
  EXPECT_EQ(RunTool(kBin, {"--count", kQueue}, drive.Root()).out, "0\n");
}

TEST_F(ListFormats, SummaryCountsTheSelectedJobsPerDomain) {
  const scan_test::RunResult r = List({"--summary", "--format", "csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto rows = support::ReadCsv(r.out);
  ASSERT_TRUE(rows) << r.out;
  // Grouped by the first recipient's domain: A and D go to ok.example, B and C to dead.example.
  // Tied counts are ordered by name. Column 11 is the age bucket named in the comment below.
  ASSERT_EQ(rows->size(), 4u);  // header, TOTAL, two domains
  EXPECT_EQ((*rows)[1][0], "TOTAL");
  EXPECT_EQ((*rows)[1][1], "4");
  EXPECT_EQ((*rows)[1][11], "1");  // the job of two days ago, in 1280m+
  // Two each: by name. C's first recipient is the one inside <...>.
  EXPECT_EQ((*rows)[2][0], "dead.example");
  EXPECT_EQ((*rows)[2][1], "2");
  EXPECT_EQ((*rows)[2][11], "1");
  EXPECT_EQ((*rows)[3][0], "ok.example");
  EXPECT_EQ((*rows)[3][1], "2");

  // "--to ok" keeps A and D. "from" groups them by sender domain, one each. "--top 1" keeps the
  // first, and the rest is folded into one "(other)" line.
  const scan_test::RunResult from = List({"--summary", "from", "--top", "1", "--to", "ok"});
  ASSERT_EQ(from.exitCode, 0) << from.err;
  const std::vector<std::string> lines = scan_test::Lines(from.out);
  ASSERT_EQ(lines.size(), 4u) << from.out;  // header, TOTAL, one domain, the rest
  // rfind(x, 0) == 0 is a starts-with test.
  EXPECT_EQ(lines[0].rfind("domain", 0), 0u);
  EXPECT_EQ(lines[1].rfind("TOTAL ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("ok.example ", 0), 0u) << lines[2];  // D (ok) over A (spam)
  EXPECT_EQ(lines[3].rfind("(other) ", 0), 0u) << lines[3];
}

TEST(SorvaneListFormats, RawRecordsKeepEncodedWordsAsStored) {
  TempDrive drive('Q');
  drive.Write("Mercury/Queue/A.QDF", "Subject: =?UTF-8?B?w6R4?=\r\n\r\n");
  const std::string q = "Q:\\Mercury\\Queue";
  const auto subjectOf = [&](std::vector<std::string> args) {
    args.push_back(q);
    const scan_test::RunResult r = RunTool(kBin, args, drive.Root());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = scan_test::Lines(r.out);
    // If the output is not exactly header plus one record, the whole output is returned in angle
    // brackets so the failure shows it.
    return lines.size() == 2 ? scan_test::Fields(lines[1])[6] : "<" + r.out + ">";
  };
  // Records decode encoded words by default. --raw keeps them as stored, whichever side of
  // --format it is written on.
  EXPECT_EQ(subjectOf({"--format", "tsv"}), "\xC3\xA4x");
  EXPECT_EQ(subjectOf({"--format", "tsv", "--raw"}), "=?UTF-8?B?w6R4?=");
  EXPECT_EQ(subjectOf({"--raw", "--format=tsv"}), "=?UTF-8?B?w6R4?=");
  // Spreadsheet csv: taken as a format, the byte order mark first.
  const scan_test::RunResult sheet = RunTool(kBin, {"--format", "spreadsheet", q}, drive.Root());
  EXPECT_EQ(sheet.exitCode, 0) << sheet.err;
  EXPECT_EQ(sheet.out.rfind("\xEF\xBB\xBF", 0), 0u) << sheet.out;
  // Each of these exits with 2 and names --raw.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--raw", q}, std::vector<std::string>{"--raw", "--names", q},
        std::vector<std::string>{"--format", "json", "--raw=yes", q}}) {
    const scan_test::RunResult r = RunTool(kBin, args, drive.Root());
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args[1];
    EXPECT_NE(r.err.find("--raw"), std::string::npos) << r.err;
  }
}

TEST(SorvaneListFormats, AFolderThatCannotBeListedIsReportedWithExitOne) {
  TempDrive drive('Q');
  drive.Write("Mercury/File", "not a folder");
  const struct {
    const char* folder;
    const char* native;
  } cases[] = {{"Q:\\Mercury\\Nowhere", "Mercury/Nowhere"}, {"Q:\\Mercury\\File", "Mercury/File"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    // The unlisted folder is one case a missing path, the other a plain file.
    const scan_test::RunResult grid = RunTool(kBin, {c.folder}, drive.Root());
    EXPECT_EQ(grid.exitCode, 1);
    // Header, the empty middle line and counters.
    EXPECT_EQ(scan_test::Lines(grid.out).size(), 3u);  // the empty grid, as ever
    EXPECT_NE(grid.err.find(drive.Native(c.native)), std::string::npos) << grid.err;
    const scan_test::RunResult json = RunTool(kBin, {"--format", "json", c.folder}, drive.Root());
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.out, "");
    // The JSON run prints nothing on stdout but reports the same error as the grid.
    EXPECT_EQ(json.err, grid.err);
  }
  EXPECT_NE(RunTool(kBin, {"Q:\\Mercury\\File"}, drive.Root()).err.find("not a folder"),
            std::string::npos);
}

TEST(SorvaneListFormats, UsageErrorsNameTheOptionAndTheValue) {
  TempDrive drive('Q');
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"--format", "xml"}, "xml"},
      {{"--format"}, "--format"},
      {{"--from", "(unclosed"}, "(unclosed"},
      {{"--older-than", "2 days"}, "2 days"},
      {{"--newer-than=1w"}, "1w"},
      {{"--top", "x", "--summary"}, "x"},
      {{"--top", "3"}, "--top"},
      {{"--summary", "cc"}, "cc"},  // taken as a folder name, then refused as a second
      {{"--names", "--count"}, "--count"},
      {{"--count", "--format", "json"}, "--format"},
      {{"--bogus"}, "--bogus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    std::vector<std::string> args = c.args;
    // The queue folder is added to every case, so only the named option can be at fault.
    args.push_back(kQueue);
    const scan_test::RunResult r = RunTool(kBin, args, drive.Root());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

}  // namespace
