// sorvane-list --journal and the recycle row of --summary: the journal read
// back from files written with JournalLine, its filters, the lines it skips,
// its usage errors; the recycle folder counted after the TOTAL.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "environment.h"
#include "queue/job_recycle.h"
#include "journal/journal.h"
#include "record_readers.h"
#include "scan_fixtures.h"
#include "site_settings.h"
#include "tools/journal_list.h"
#include "tools/tool_output.h"

namespace {

using scan_test::RunTool;
using scan_test::TempDrive;
using sorvane::journal::JournalEntry;
using sorvane::journal::JournalFile;
using sorvane::journal::JournalLine;

// The journal tests need no queue drive. The fixtures redirect the user's settings and state
// folders instead.
const std::string kBin = SORVANE_LIST_BIN;

// The fixed fields keep rows comparable. Each entry gets one "data" file moved from the queue
// folder into its Wait subfolder.
JournalEntry Entry(std::string time, std::string run, std::string user, std::string action,
                   std::string job) {
  JournalEntry e;
  e.time = std::move(time);
  e.run = std::move(run);
  e.user = std::move(user);
  e.machine = "MAIL1";
  e.program = "sorvane-queue";
  e.action = std::move(action);
  e.folder = "P:\\Mercury\\Queue";
  e.job = std::move(job);
  e.files = {{"data", "P:\\Mercury\\Queue\\" + e.job, "P:\\Mercury\\Queue\\Wait\\" + e.job, 10, 5}};
  e.outcome = "done";
  return e;
}

// A stored line (CR LF ended) as sorvane-list prints it.
std::string LfEnded(std::string line) {
  // Fails if the stored line does not end in CR LF. The LF-only result is what JSON output prints
  // for that line.
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  line.resize(line.size() - 2);
  return line + "\n";
}

// What PutJournalRow writes for `entry`.
std::string RowOf(const JournalEntry& entry) {
  // Renders through the real row writer into a temporary file, so expected rows never restate the
  // escaping rules by hand.
  std::FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  if (f == nullptr) return "";
  {
    // The inner scope ends the Output before the file is rewound and read. Finish must report
    // success.
    sorvane::tools::Output out(f);
    sorvane::tools::PutJournalRow(entry, out);
    EXPECT_TRUE(out.Finish());
  }
  std::rewind(f);
  std::string text;
  char buf[256];
  // Reads until fread returns 0, since the row's length is not known.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

// A prefix is accepted only if some real time of the form YYYY-MM-DDThh:mm:ss.sssZ begins with it.
// "2026-02-3" fails because February has no day 30 to 39. "2026-2" fails because no month starts
// with 2. 2100 is not a leap year but 2000 and 2028 are.
TEST(JournalTimePrefix, TakesThePrefixesOfTheJournalsTimeForm) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"2026", true},
      {"2026-12-13", true},
      {"2026-12-13T15", true},
      {"2026-12-13T15:52:01.123Z", true},
      {"2026-1", true},
      {"202", false},                        // not even the year
      {"2026-12-13 15", false},              // a blank for the T
      {"2026/12/13", false},
      {"2026-12-13T15:52:01.123Z0", false},  // longer than the form
      {"2026-12-1x", false},
      {"", false},
      // Shaped as the form but no time begins so: it would list nothing.
      {"2026-13-45", false},
      {"2026-00", false},
      {"2026-12-00", false},
      {"2026-12-32", false},
      {"2026-04-31", false},
      {"2026-02-29", false},
      {"2028-02-29", true},   // a leap year
      {"2100-02-29", false},  // not one
      {"2000-02-29T23:59:59.999Z", true},
      {"2026-02-3", false},   // no day of February starts with 3
      {"2026-01-3", true},
      {"2026-2", false},
      {"2026-12-13T24", false},
      {"2026-12-13T25:00", false},
      {"2026-12-13T2", true},
      {"2026-12-13T23:60", false},
      {"2026-12-13T23:6", false},
      {"2026-12-13T23:59:60", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sorvane::tools::IsJournalTimePrefix(c.text), c.ok) << c.text;
}

// Field order: time, user, machine, program, run, action, folder, job, outcome, files. TAB, LF and
// CR become \t, \n, \r, and a backslash is doubled. Files are joined by ';' as source>destination,
// with ';' and '>' in paths escaped. An empty destination leaves "source>". Kinds and numbers are
// not shown.
TEST(JournalRow, EscapesEveryFieldAndTheFileSeparators) {
  JournalEntry e = Entry("2026-12-13T15:52:01.123Z", "R1", "ann\tb", "delete", "A\nB.QDF");
  e.outcome = "failed: in use\r";
  e.files = {{"qif", "P:\\Q\\x;y.QIF", "", -1, -1},
             {"data", "/q/a>b", "/r/c\\d", 1, 2}};
  EXPECT_EQ(RowOf(e),
            "2026-12-13T15:52:01.123Z\tann\\tb\tMAIL1\tsorvane-queue\tR1\tdelete\t"
            "P:\\\\Mercury\\\\Queue\tA\\nB.QDF\tfailed: in use\\r\t"
            "P:\\\\Q\\\\x\\;y.QIF>;/q/a\\>b>/r/c\\\\d\n");
}

TEST(JournalRow, AnEntryWithoutFilesEndsWithAnEmptyField) {
  JournalEntry e = Entry("2026-12-13T15:52:01.123Z", "R1", "ann", "hold", "A.QDF");
  e.files.clear();
  const std::vector<std::string> fields = scan_test::Fields(RowOf(e));
  ASSERT_EQ(fields.size(), 10u);
  // With no files, the tenth field holds only the line end.
  EXPECT_EQ(fields[9], "\n");
}

// The user's state folder and settings in a temporary home while a test
// runs: the journal is then <home>/sorvane/journal on Linux
// ($XDG_STATE_HOME) and <home>\Sorvane\journal on Windows (%APPDATA%),
// beside the settings file either way.
class ListJournal : public ::testing::Test {
 protected:
  // settings_ is declared before state_ and journal_, so its Path() exists when they are built.
  // Reordering the members would read an unconstructed settings_. XDG_STATE_HOME is set to the
  // folder above the settings folder.
  ListJournal()
      : state_("XDG_STATE_HOME",
               std::filesystem::path(settings_.Path()).parent_path().parent_path().string().c_str()),
        journal_(std::filesystem::path(settings_.Path()).parent_path() / "journal") {
    // Starts each test with an empty journal folder; some tests then remove it or replace it.
    std::filesystem::create_directories(journal_);
  }

  void Append(const std::string& file, const std::string& text) const {
    AppendTo(journal_ / file, text);
  }
  static void AppendTo(const std::filesystem::path& path, const std::string& text) {
    // Binary append, so the CR LF line ends reach the file unchanged.
    std::FILE* f = std::fopen(path.string().c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  scan_test::RunResult List(const std::vector<std::string>& args) const {
    return RunTool(kBin, args, scratch_.Root());
  }

  TempDrive scratch_;  // holds the tool's output files
  // Gives SORVANE_DRIVE_P no value while the fixture lives.
  support::ScopedVariable noSite_{"SORVANE_DRIVE_P", nullptr};
  support::UserSettingsFile settings_{""};
  support::ScopedVariable state_;
  std::filesystem::path journal_;
};

// Two machines' files whose lines interleave in time, as a site journal's.
class TwoMachines : public ListJournal {
 protected:
  TwoMachines() {
    // MAIL1's file holds a and c, mail2's holds b and d. The listing must merge them by time.
    // mail2's upper-case .JSONL is still read, while notes.txt is skipped without an error.
    Append("MAIL1-2026-12-13.jsonl", JournalLine(a_) + JournalLine(c_));
    Append("mail2-2026-12-13.JSONL", JournalLine(b_) + JournalLine(d_));
    Append("notes.txt", "not a journal file\n");
  }

  // The times are 09:00, 10:00 and 15:30 on one day and midnight of the next, so each filter
  // boundary falls between two entries.
  JournalEntry a_ = Entry("2026-12-13T09:00:00.000Z", "R1", "ann", "hold", "A.QDF");
  JournalEntry b_ = Entry("2026-12-13T10:00:00.000Z", "R2", "bob", "delete", "B.QDF");
  JournalEntry c_ = Entry("2026-12-13T15:30:00.000Z", "R3", "ann", "release", "C.QDF");
  JournalEntry d_ = Entry("2026-12-14T00:00:00.000Z", "R4", "bob", "hold", "D.QDF");
};

TEST_F(TwoMachines, PrintsEveryEntryInTimeOrder) {
  const scan_test::RunResult r = List({"--journal"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, RowOf(a_) + RowOf(b_) + RowOf(c_) + RowOf(d_));
}

// --since keeps times at or after the prefix, so "T10" keeps b at 10:00:00.000 and one millisecond
// later drops it. --until keeps only times before the prefix: "T15" drops c at 15:30, and
// "2026-12-14" drops d at midnight.
TEST_F(TwoMachines, FiltersByTimeUserActionAndRun) {
  const struct {
    std::vector<std::string> args;
    std::vector<const JournalEntry*> want;
  } cases[] = {
      {{"--since", "2026-12-13T10"}, {&b_, &c_, &d_}},
      {{"--since=2026-12-13T10:00:00.001Z"}, {&c_, &d_}},
      {{"--until", "2026-12-13T15"}, {&a_, &b_}},
      {{"--until", "2026-12-14"}, {&a_, &b_, &c_}},
      {{"--since", "2026-12-13T09:30", "--until", "2026-12-13T15:31"}, {&b_, &c_}},
      {{"--user", "ann"}, {&a_, &c_}},
      {{"--user", "an"}, {}},  // exactly, not a part
      {{"--action", "hold"}, {&a_, &d_}},
      {{"--action", "hold", "--user", "bob"}, {&d_}},
      {{"--run", "R3"}, {&c_}},
      {{"--since", "2027"}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--journal"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const scan_test::RunResult r = List(args);
    std::string want;
    for (const JournalEntry* e : c.want) want += RowOf(*e);
    EXPECT_EQ(r.exitCode, 0) << c.args.front() << r.err;
    EXPECT_EQ(r.out, want) << c.args.front() << " " << c.args.back();
  }
}

TEST_F(TwoMachines, JsonPrintsTheLinesAsStored) {
  const scan_test::RunResult r = List({"--journal", "--format", "json", "--user", "bob"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // JSON prints the stored lines, with CR LF shortened to LF.
  EXPECT_EQ(r.out, LfEnded(JournalLine(b_)) + LfEnded(JournalLine(d_)));
}

TEST_F(ListJournal, NamesATornLineOnStderrAndStillListsTheRest) {
  const JournalEntry a = Entry("2026-12-13T09:00:00.000Z", "R1", "ann", "hold", "A.QDF");
  const JournalEntry b = Entry("2026-12-13T09:00:01.000Z", "R1", "ann", "hold", "B.QDF");
  const std::string torn = JournalLine(b).substr(0, 40);  // a writer killed in the middle
  Append("MAIL1-2026-12-13.jsonl", JournalLine(a) + "not a journal line\r\n" + JournalLine(b) + torn);

  const scan_test::RunResult r = List({"--journal"});

  // Bad lines make the exit code 1, yet both good entries are printed.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, RowOf(a) + RowOf(b));
  const std::vector<std::string> err = scan_test::Lines(r.err);
  ASSERT_EQ(err.size(), 2u) << r.err;
  EXPECT_NE(err[0].find("MAIL1-2026-12-13.jsonl:2:"), std::string::npos) << err[0];
  EXPECT_NE(err[1].find("MAIL1-2026-12-13.jsonl:4:"), std::string::npos) << err[1];
  for (const std::string& line : err) EXPECT_EQ(line.rfind("sorvane-list: ", 0), 0u) << line;
}

TEST_F(ListJournal, AnEmptyOrMissingJournalListsNothing) {
  // The empty folder made by the fixture is listed first, then the missing one; both exit with 0
  // and print nothing.
  EXPECT_EQ(List({"--journal"}).exitCode, 0);
  std::filesystem::remove(journal_);
  const scan_test::RunResult r = List({"--journal"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST_F(ListJournal, AJournalFolderThatCannotBeListedIsAnError) {
  std::filesystem::remove(journal_);
  // A plain file at the journal's path cannot be listed: exit 1 and nothing on stdout.
  AppendTo(journal_, "a plain file where the folder should be\n");
  const scan_test::RunResult r = List({"--journal"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("sorvane-list: cannot list the journal folder ", 0), 0u) << r.err;
}

// Each case exits with 2, prints nothing on stdout and names the fault. A value that looks like an
// option ("--user --run") is refused with a hint to write it joined. Actions match only as stored,
// in lower case.
TEST_F(ListJournal, UsageErrorsExitTwo) {
  const struct {
    std::vector<std::string> args;
    const char* named;  // in the message
  } cases[] = {
      {{"--journal", "--since", "yesterday"}, "yesterday"},
      {{"--journal", "--until", "2026-12-13 15"}, "--until"},
      {{"--journal", "--user"}, "--user needs a value"},
      {{"--journal", "--run="}, "--run needs a value"},
      {{"--user", "ann"}, "--journal only"},
      {{"--since", "2026", "--summary"}, "--journal only"},
      {{"--journal", "P:\\Mercury\\Queue"}, "no queue folder"},
      {{"--journal", "--from", "x"}, "no selection"},
      {{"--journal", "--format", "csv"}, "json only"},
      {{"--journal", "--format", "grid"}, "json only"},
      {{"--journal", "--count"}, "--count"},
      {{"--summary", "--journal"}, "--journal"},
      {{"--journal=yes"}, "takes no value"},
      {{"--journal", "--action", "nonsense"}, "unknown action \"nonsense\""},
      {{"--journal", "--action", "Delete"}, "unknown action"},  // as stored: lower case
      {{"--journal", "--action=deletes"}, "unknown action"},
      {{"--journal", "--since", "2026-13-45"}, "--since: \"2026-13-45\""},
      {{"--journal", "--until", "2026-02-30"}, "--until: \"2026-02-30\""},
      {{"--journal", "--since=2026-12-13T25"}, "--since"},
      {{"--journal", "--user", "--run", "R1"}, "write --user=--run"},
  };
  for (const auto& c : cases) {
    const scan_test::RunResult r = List(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.named;
    EXPECT_EQ(r.out, "") << c.named;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

// Deletes are journalled as "recycle" when they moved the job into the
// recycle folder: asking for deletes finds both, each shown as stored.
TEST_F(ListJournal, ActionDeleteAlsoFindsTheDeletesThatRecycled) {
  // "delete" matches both delete and recycle entries, not delete-leftovers. "recycle" matches
  // recycle entries only.
  const JournalEntry held = Entry("2026-12-13T09:00:00.000Z", "R1", "ann", "hold", "A.QDF");
  const JournalEntry deleted = Entry("2026-12-13T09:01:00.000Z", "R2", "ann", "delete", "B.QDF");
  const JournalEntry recycled =
      Entry("2026-12-13T09:02:00.000Z", "R3", "bob", "recycle", "C.QDF");
  const JournalEntry leftover =
      Entry("2026-12-13T09:03:00.000Z", "R4", "bob", "delete-leftovers", "D.QCF");
  Append("MAIL1-2026-12-13.jsonl",
         JournalLine(held) + JournalLine(deleted) + JournalLine(recycled) + JournalLine(leftover));
  const struct {
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      {{"--action", "delete"}, RowOf(deleted) + RowOf(recycled)},
      {{"--action=delete", "--user", "bob"}, RowOf(recycled)},
      {{"--action", "delete", "--since", "2026-12-13T09:02"}, RowOf(recycled)},
      {{"--action", "recycle"}, RowOf(recycled)},
      {{"--action", "delete-leftovers"}, RowOf(leftover)},
      {{"--action", "delete", "--format", "json"},
       LfEnded(JournalLine(deleted)) + LfEnded(JournalLine(recycled))},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--journal"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.back());
    const scan_test::RunResult r = List(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.want);
  }
}

// A queue of two jobs and, when the test sets it, a recycle folder.
class SummaryRecycle : public ::testing::Test {
 protected:
  // Two jobs to two domains. The recycle folder is named only when a test writes the setting.
  SummaryRecycle() {
    drive_.Write("Mercury/Queue/A.QDF", "To: x@a.example\r\n\r\n");
    drive_.Write("Mercury/Queue/B.QDF", "To: y@b.example\r\n\r\n");
  }

  scan_test::RunResult Summary(const std::vector<std::string>& more) const {
    // The queue folder comes first, then the test's options.
    std::vector<std::string> args{"--summary", "Q:\\Mercury\\Queue"};
    args.insert(args.end(), more.begin(), more.end());
    return RunTool(kBin, args, drive_.Root());
  }

  TempDrive drive_{'Q'};
  support::UserSettingsFile settings_{""};
};

TEST_F(SummaryRecycle, CountsTheRecycleFolderRightAfterTheTotal) {
  const std::string run1 = "20261213T155201Z-1a2b3c4d";
  const std::string run2 = "20261214T010000Z-00000001";
  const auto put = [&](const std::string& run, const std::string& name, std::size_t size) {
    // RecycleRunFolder gives the run's folder under Q:\Recycle. substr(3) drops the "Q:\" prefix
    // to get the drive-relative path Write takes.
    const std::string folder = sorvane::queue::RecycleRunFolder("Q:\\Recycle", run);
    drive_.Write(folder.substr(3) + "\\" + name, std::string(size, 'x'));
  };
  put(run1, "C.QDF", 100);
  put(run1, "C.QCF", 20);
  put(run2, "D.QDF", 7);
  // Written after the files, since the setting only names the folder.
  settings_.Write("[Delete]\nRecycleFolder = Q:\\Recycle\n");

  const scan_test::RunResult csv = Summary({"--format", "csv"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const auto rows = support::ReadCsv(csv.out);
  ASSERT_TRUE(rows) << csv.out;
  // Header, TOTAL, RECYCLE, then a.example and b.example.
  ASSERT_EQ(rows->size(), 5u) << csv.out;  // header, TOTAL, RECYCLE, two domains
  EXPECT_EQ((*rows)[1][0], "TOTAL");
  EXPECT_EQ((*rows)[1][1], "2");
  const std::vector<std::string>& r = (*rows)[2];
  EXPECT_EQ(r[0], "RECYCLE");
  // Counts files, not jobs: C's data and control files count as two, D's as one.
  EXPECT_EQ(r[1], "3");    // files
  // Recycled files have no age in the queue, so all three go in the unknown column and the age
  // buckets 2 to 11 stay 0.
  EXPECT_EQ(r[12], "3");   // unknown: no age in the queue
  // 100 + 20 + 7 bytes.
  EXPECT_EQ(r[13], "127");  // bytes
  for (std::size_t bucket = 2; bucket < 12; ++bucket) EXPECT_EQ(r[bucket], "0") << bucket;
  EXPECT_EQ(r[14], "");
  EXPECT_EQ(r[15], "");

  const scan_test::RunResult table = Summary({});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  const std::vector<std::string> lines = scan_test::Lines(table.out);
  ASSERT_EQ(lines.size(), 5u) << table.out;
  EXPECT_EQ(lines[2].rfind("RECYCLE ", 0), 0u) << lines[2];
}

TEST_F(SummaryRecycle, NothingChangesWithoutTheSettingAndANewFolderIsEmpty) {
  const scan_test::RunResult before = Summary({"--format", "json"});
  ASSERT_EQ(before.exitCode, 0) << before.err;
  EXPECT_EQ(before.out.find("RECYCLE"), std::string::npos) << before.out;
  // Without the setting, no RECYCLE row is added to the JSON output.
  EXPECT_EQ(scan_test::Lines(before.out).size(), 3u);

  // Set but not made yet: no delete has gone there.
  settings_.Write("[Delete]\nRecycleFolder = Q:\\Recycle\n");
  const scan_test::RunResult after = Summary({"--format", "tsv"});
  ASSERT_EQ(after.exitCode, 0) << after.err;
  const std::vector<std::string> lines = scan_test::Lines(after.out);
  ASSERT_EQ(lines.size(), 5u) << after.out;
  // A folder that is named but not yet made gives a row of zeros, not an error.
  EXPECT_EQ(lines[2], "RECYCLE\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\t");
}

TEST_F(SummaryRecycle, ARecycleFolderThatCannotBeListedIsNamedAndExitsOne) {
  // A plain file where the recycle folder is named.
  drive_.Write("Recycle", "a plain file where the folder should be");
  settings_.Write("[Delete]\nRecycleFolder = Q:\\Recycle\n");
  const scan_test::RunResult r = Summary({"--format", "tsv"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind("sorvane-list: cannot list the recycle folder ", 0), 0u) << r.err;
  EXPECT_EQ(r.out.find("RECYCLE"), std::string::npos) << r.out;
  // Header, TOTAL and the two domains are still printed; only the RECYCLE row is missing.
  EXPECT_EQ(scan_test::Lines(r.out).size(), 4u) << r.out;  // the queue's rows still
}

}  // namespace
