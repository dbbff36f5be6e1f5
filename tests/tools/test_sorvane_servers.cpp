// sorvane-list and sorvane-queue over every root of [Remailers] (--servers):
// each job names its server, an action stays in the job's own root, a root
// that cannot be listed is named while the others are listed; and the
// \Errors limits of --check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "queue_files.h"
#include "scan_fixtures.h"
#include "site_settings.h"
#include "temp_drive.h"

namespace {

using scan_test::AfterRunLine;
using scan_test::Lines;
using scan_test::RunTool;

// Paths of the two tools under test, each run as its own process through RunTool.
const std::string kList = SORVANE_LIST_BIN;
const std::string kQueue = SORVANE_QUEUE_BIN;

// Two servers on drive P:, P:\MX1 (mx1.example) and P:\MX2 (mx2.example),
// each holding a job SAME.QDF; mx1 also BIG.QDF.
class Servers : public ::testing::Test {
 protected:
  // Each root gets Queue, Queue\Wait and Queue\Errors up front, so a hold has a Wait to move into
  // and --check has an Errors folder to list. SAME is written in both roots so that an action's
  // report shows which root each job was handled in.
  Servers() {
    for (const char* root : {"MX1", "MX2"})
      for (const char* sub : {"Queue", "Queue\\Wait", "Queue\\Errors"})
        drive_.MakeDir(std::string(root) + "\\" + sub);
    Job("MX1", "SAME", "one", 10);
    Job("MX1", "BIG", "two", 400);
    Job("MX2", "SAME", "three", 50);
  }
  // Writes one job whose body is bodyBytes 'x' characters and whose QIF name is "QIF" + base +
  // ".QIF", into root\sub; sub defaults to the queue, and the \Errors tests pass "Queue\\Errors".
  void Job(const std::string& root, const std::string& base, const std::string& subject,
           std::size_t bodyBytes, const std::string& sub = "Queue") {
    support::JobSpec job = support::Job(base);
    job.folder = root + "\\" + sub;
    job.subject = subject;
    job.body = std::string(bodyBytes, 'x');
    job.qif = "QIF" + base + ".QIF";
    support::WriteJob(drive_, job);
  }
  scan_test::RunResult Run(const std::string& program, const std::vector<std::string>& args) {
    return RunTool(program, args, drive_.Root());
  }
  // The values of column `column` (0 first) of the record lines of a tsv
  // listing, its header left out.
  static std::vector<std::string> Column(const std::string& tsv, std::size_t column) {
    // Record 0 is the header and is skipped; a line with too few fields yields "?" so a wrong
    // column shows up in the compared vector instead of reading past the fields.
    std::vector<std::string> values;
    const std::vector<std::string> lines = Lines(tsv);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::vector<std::string> fields = scan_test::Fields(lines[i]);
      values.push_back(column < fields.size() ? fields[column] : "?");
    }
    return values;
  }

  scan_test::TempDrive drive_{'P'};
  // MX2 is written with a trailing backslash and MX1 without, so both spellings of a root must be
  // accepted for mx2's records to appear.
  support::UserSettingsFile settings_{
      "[Remailers]\nP:\\MX1 = mx1.example\nP:\\MX2\\ = mx2.example\n"};
};

TEST_F(Servers, RecordsNameTheirServerLast) {
  // Four lines: the header and one per job, three jobs over both roots.
  const scan_test::RunResult tsv = Run(kList, {"--servers", "--format", "tsv"});
  EXPECT_EQ(tsv.exitCode, 0) << tsv.err;
  const std::vector<std::string> lines = Lines(tsv.out);
  ASSERT_EQ(lines.size(), 4u) << tsv.out;
  EXPECT_TRUE(lines[0].ends_with("\tcut\tserver")) << lines[0];
  // The roots in [Remailers] order, each in its listing order.
  EXPECT_EQ(Column(tsv.out, 12),
            (std::vector<std::string>{"mx1.example", "mx1.example", "mx2.example"}));
  // Column 6 holds the subject: MX1's two jobs come first in that root's listing order, then
  // MX2's.
  EXPECT_EQ(Column(tsv.out, 6), (std::vector<std::string>{"two", "one", "three"}));

  // JSON output has no header, one record per line, with server as the last key.
  const scan_test::RunResult json = Run(kList, {"--servers", "--format", "json"});
  const std::vector<std::string> records = Lines(json.out);
  ASSERT_EQ(records.size(), 3u) << json.out;
  EXPECT_TRUE(records[2].ends_with(",\"server\":\"mx2.example\"}")) << records[2];

  // The grid has a header, three numbered job rows and a closing row that starts with "#".
  const scan_test::RunResult grid = Run(kList, {"--servers"});
  const std::vector<std::string> rows = Lines(grid.out);
  ASSERT_EQ(rows.size(), 5u) << grid.out;
  EXPECT_TRUE(rows[0].ends_with("\tServer ")) << rows[0];
  EXPECT_TRUE(rows[3].starts_with("3\tSAME.QDF\t")) << rows[3];
  EXPECT_TRUE(rows[3].ends_with("\tmx2.example")) << rows[3];
  EXPECT_EQ(rows[4].substr(0, 2), "#\t");
}

TEST_F(Servers, WithoutServersTheRecordsHaveNoServerField) {
  // A single folder named without --servers must give records with no server key at all.
  const scan_test::RunResult r = Run(kList, {"--format", "json", "P:\\MX1\\Queue"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("server"), std::string::npos) << r.out;
}

TEST_F(Servers, EachJobIsActedOnInItsOwnRoot) {
  // The subject pattern "one|three" picks SAME in each root and leaves BIG, so the two report
  // lines differ only in their root.
  const scan_test::RunResult r = Run(kQueue, {"hold", "--servers", "--subject", "one|three"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "hold\tSAME.QDF\tmoved to P:\\MX1\\Queue\\Wait\\same.qdf\n"
            "hold\tSAME.QDF\tmoved to P:\\MX2\\Queue\\Wait\\same.qdf\n");
  EXPECT_EQ(drive_.List("MX1\\Queue\\Wait"), (std::vector<std::string>{"same.qdf"}));
  EXPECT_EQ(drive_.List("MX2\\Queue\\Wait"), (std::vector<std::string>{"same.qdf"}));
  // The control and QIF files stay in their own root's queue.
  EXPECT_TRUE(drive_.Exists("MX1\\Queue\\SAME.QCF"));
  EXPECT_TRUE(drive_.Exists("MX2\\Queue\\SAME.QCF"));
  EXPECT_EQ(drive_.List("MX2\\Queue"), (std::vector<std::string>{"SAME.QCF"}));

  // And back, from each root's Wait.
  const scan_test::RunResult back = Run(kQueue, {"release", "--servers", "--wait", "--all"});
  EXPECT_EQ(back.exitCode, 0) << back.err;
  EXPECT_TRUE(drive_.Exists("MX1\\Queue\\same.qdf"));
  EXPECT_TRUE(drive_.Exists("MX2\\Queue\\same.qdf"));
}

TEST_F(Servers, ARootNotListedIsNamedAndTheOthersListed) {
  // GONE is never created, so its queue folder cannot be listed; it sits between the two real
  // roots to show that listing goes on past it.
  settings_.Write(
      "[Remailers]\nP:\\MX1 = mx1.example\nP:\\GONE = gone.example\nP:\\MX2 = mx2.example\n");
  const scan_test::RunResult list = Run(kList, {"--servers", "--names"});
  EXPECT_EQ(list.exitCode, 2);  // names lists are of one folder
  const scan_test::RunResult tsv = Run(kList, {"--servers", "--format", "tsv"});
  // Status 1 marks the unlisted root, yet all three jobs of MX1 and MX2 are still listed.
  EXPECT_EQ(tsv.exitCode, 1);
  EXPECT_EQ(Column(tsv.out, 0), (std::vector<std::string>{"BIG.QDF", "SAME.QDF", "SAME.QDF"}));
  EXPECT_NE(tsv.err.find("cannot list the queue folder " + drive_.Native("GONE\\Queue")),
            std::string::npos)
      << tsv.err;

  const scan_test::RunResult count = Run(kList, {"--servers", "--count"});
  EXPECT_EQ(count.exitCode, 1);
  // The count still totals the roots that could be listed, while the status reports the failure.
  EXPECT_EQ(count.out, "3\n");

  const scan_test::RunResult hold = Run(kQueue, {"hold", "--servers", "--all"});
  EXPECT_EQ(hold.exitCode, 1);
  EXPECT_NE(hold.err.find(drive_.Native("GONE\\Queue")), std::string::npos) << hold.err;
  // Hold also acts on every listed root: both MX1 jobs and MX2's one reach their Wait.
  EXPECT_EQ(drive_.List("MX1\\Queue\\Wait").size(), 2u);
  EXPECT_EQ(drive_.List("MX2\\Queue\\Wait").size(), 1u);
}

TEST_F(Servers, SummaryHasATotalPerServerAndOneForAll) {
  const scan_test::RunResult r = Run(kList, {"--servers", "--summary", "--format", "tsv"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  // Six lines: header, the total over all servers with an empty server field, then each server's
  // total followed by its domain rows.
  ASSERT_EQ(lines.size(), 6u) << r.out;
  EXPECT_TRUE(lines[0].ends_with("\toldest_file\tserver"));
  // domain, total, ..., server
  const auto row = [&](std::size_t i) {
    const std::vector<std::string> f = scan_test::Fields(lines[i]);
    return f.front() + " " + f[1] + " " + f.back();
  };
  EXPECT_EQ(row(1), "TOTAL 3 ");
  EXPECT_EQ(row(2), "TOTAL 2 mx1.example");
  EXPECT_EQ(row(3), "example.com 2 mx1.example");
  EXPECT_EQ(row(4), "TOTAL 1 mx2.example");
  EXPECT_EQ(row(5), "example.com 1 mx2.example");
}

TEST_F(Servers, CheckJudgesEachServerAndNamesTheWorst) {
  // With a limit of 1, mx1 at 2 jobs is above it and becomes the worst, while mx2 at 1 is not
  // above it; its perf value reads 1;1;;0 (count, warn, crit, min).
  const scan_test::RunResult r = Run(kList, {"--servers", "--check", "--warn-count", "1"});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_TRUE(r.out.starts_with("SORVANE WARNING - worst mx1.example; mx1.example: 2 jobs"))
      << r.out;
  EXPECT_NE(r.out.find("'mx2.example jobs'=1;1;;0"), std::string::npos) << r.out;
}

TEST_F(Servers, APairHoldingACommaIsNamedAndLeftOut) {
  settings_.Write("[Remailers]\nP:\\MX1 = mx1.example, mx9.example\nP:\\MX2 = mx2.example\n");
  const scan_test::RunResult r = Run(kList, {"--servers", "--count"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "1\n");
  EXPECT_EQ(r.err, "sorvane: " + settings_.Path() +
                       ":2: a remailer pair cannot hold \",\" (it separates the pairs); line "
                       "ignored\n");
}

TEST_F(Servers, NoRemailersIsAUsageError) {
  settings_.Write("");
  EXPECT_EQ(Run(kList, {"--servers"}).exitCode, 2);
  // With --check the same usage fault is reported as status 3, the UNKNOWN state, instead of 2.
  EXPECT_EQ(Run(kList, {"--servers", "--check"}).exitCode, 3);
  EXPECT_EQ(Run(kQueue, {"hold", "--servers", "--all"}).exitCode, 2);
}

// --check --errors-warn/--errors-crit: the jobs in \Errors beside the
// checked folder, as the count is judged (above the limit).
TEST_F(Servers, CheckJudgesTheJobsInErrors) {
  Job("MX1", "E1", "e", 1, "Queue\\Errors");
  Job("MX1", "E2", "e", 1, "Queue\\Errors");
  // Each case gives limits, the expected status and the perf text; a count equal to a limit
  // passes, so warn 2 with 2 jobs is 0, and an unset limit leaves its perf field empty.
  const struct {
    std::vector<std::string> limits;
    int status;
    std::string perf;
  } cases[] = {
      {{"--errors-warn", "2"}, 0, "errors=2;2;;0"},
      {{"--errors-warn", "1"}, 1, "errors=2;1;;0"},
      {{"--errors-warn", "0", "--errors-crit", "1"}, 2, "errors=2;0;1;0"},
      {{"--errors-crit", "5"}, 0, "errors=2;;5;0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.perf);
    std::vector<std::string> args{"--check"};
    args.insert(args.end(), c.limits.begin(), c.limits.end());
    // Wait itself holds no job, so the reported "0 jobs" is Wait's, while the 2 in Errors are
    // those written into MX1's Queue\Errors.
    args.push_back("P:\\MX1\\Queue\\Wait");
    const scan_test::RunResult r = Run(kList, args);
    EXPECT_EQ(r.exitCode, c.status) << r.out;
    EXPECT_NE(r.out.find("0 jobs, 2 in Errors |"), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with(" " + c.perf + "\n")) << r.out;
  }
  // Without the limits \Errors is not looked at: the line is as before.
  const scan_test::RunResult plain = Run(kList, {"--check", "P:\\MX1\\Queue"});
  EXPECT_EQ(plain.out.find("Errors"), std::string::npos) << plain.out;
  EXPECT_EQ(plain.out.find("errors="), std::string::npos) << plain.out;
  // An \Errors that cannot be listed: UNKNOWN, the queue still judged.
  drive_.MakeDir("MX3\\Queue");
  const scan_test::RunResult none = Run(kList, {"--check", "--errors-warn", "9", "P:\\MX3\\Queue"});
  EXPECT_EQ(none.exitCode, 3) << none.out;
  EXPECT_TRUE(none.out.starts_with("SORVANE UNKNOWN - 0 jobs, cannot list the queue folder " +
                                   drive_.Native("MX3\\Queue\\Errors")))
      << none.out;
}

TEST_F(Servers, ServersCheckCountsEachServersErrors) {
  Job("MX2", "E1", "e", 1, "Queue\\Errors");
  // With limit 0, mx2's one error job is above it and makes mx2 the worst; mx1, at 0, is not above
  // it.
  const scan_test::RunResult r = Run(kList, {"--servers", "--check", "--errors-warn", "0"});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_TRUE(r.out.starts_with("SORVANE WARNING - worst mx2.example;")) << r.out;
  EXPECT_NE(r.out.find("'mx1.example errors'=0;0;;0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("'mx2.example errors'=1;0;;0"), std::string::npos) << r.out;
}

}  // namespace
