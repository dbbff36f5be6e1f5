// sorvane-list --check, run as a program: the one status line a monitoring
// system reads, its performance data and the plugin's exit codes; and the
// line's parts the file system cannot set up (jobs of unknown time).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "queue_files.h"
#include "scan_fixtures.h"
#include "tools/check.h"

namespace {

using scan_test::RunTool;
using support::QueueDrive;

// Every check run is a separate process whose single status line is read from stdout.
const std::string kBin = SORVANE_LIST_BIN;
// Shown in the status lines as P:\Mercury\Queue.
const std::string kQueue = QueueDrive::kQueue;

// Dates the data file of `base` in `folder` `age` ago; a negative age is
// in the future, an age of 0 for every run however slowly it follows.
void Date(const QueueDrive& drive, const std::string& folder, const std::string& base,
          std::chrono::seconds age) {
  // Sets the modification time to now minus `age`, so a negative age puts the file in the future.
  std::filesystem::last_write_time(drive.Native(folder + "\\" + base + ".QDF"),
                                   std::filesystem::file_time_type::clock::now() - age);
}

// Negative, so Date puts the file a day ahead; CheckAge shows any negative age as 0s.
constexpr std::chrono::seconds kTomorrow = -std::chrono::hours(24);

// Writes jobs named `prefix`1, 2... in `folder`, all of age 0.
void WriteFreshJobs(const QueueDrive& drive, const std::string& folder, int count,
                    const std::string& prefix = "J") {
  // The names run from 1 to count inclusive; count 3 with the default prefix gives J1, J2 and J3.
  for (int i = 1; i <= count; ++i) {
    support::JobSpec job = support::Job(prefix + std::to_string(i));
    job.folder = folder;
    drive.Write(job);
    Date(drive, folder, job.base, kTomorrow);
  }
}

// Used only for SCOPED_TRACE labels; the trailing space does not matter there.
std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += a + " ";
  return text;
}

// `status` is the expected exit code, 0 to 3, and also the index into kNames in ExpectStatuses.
struct LimitCase {
  std::vector<std::string> limits;
  int status;
};

void ExpectStatuses(const QueueDrive& drive, const std::vector<LimitCase>& cases) {
  for (const LimitCase& c : cases) {
    std::vector<std::string> args{"--check"};
    args.insert(args.end(), c.limits.begin(), c.limits.end());
    args.push_back(kQueue);
    SCOPED_TRACE(Joined(args));
    const scan_test::RunResult r = RunTool(kBin, args, drive.Root());
    EXPECT_EQ(r.exitCode, c.status) << r.out;
    // Indexed by exit code, following the usual monitoring-plugin convention of 0 OK, 1 WARNING, 2
    // CRITICAL and 3 UNKNOWN.
    static const char* const kNames[] = {"OK", "WARNING", "CRITICAL", "UNKNOWN"};
    // Only the start of the line is checked, up to " - ".
    EXPECT_EQ(r.out.rfind(std::string("SORVANE ") + kNames[c.status] + " - ", 0), 0u) << r.out;
  }
}

// A limit is passed only by a value above it: the limit itself is still OK.
TEST(SorvaneListCheck, CountLimitsTripAboveTheirValue) {
  QueueDrive drive;
  WriteFreshJobs(drive, QueueDrive::Queue(), 3);
  // With 3 jobs, a limit of 3 stays OK and a limit of 2 trips. Critical beats warning when both
  // trip, and a warn limit of 5 above a crit limit of 3 trips neither.
  ExpectStatuses(drive, {
                            {{}, 0},
                            {{"--warn-count", "3"}, 0},
                            {{"--warn-count", "2"}, 1},
                            {{"--warn-count=0"}, 1},
                            {{"--crit-count", "3"}, 0},
                            {{"--crit-count", "2"}, 2},
                            {{"--warn-count", "1", "--crit-count", "2"}, 2},
                            {{"--warn-count", "2", "--crit-count", "5"}, 1},
                            {{"--warn-count", "5", "--crit-count", "3"}, 0},
                            // The age of jobs dated ahead is 0, equal to the limit.
                            {{"--warn-age", "0s", "--crit-age=0m"}, 0},
                        });
}

TEST(SorvaneListCheck, AgeLimitsJudgeTheOldestJob) {
  QueueDrive drive;
  WriteFreshJobs(drive, QueueDrive::Queue(), 2);
  support::JobSpec old = support::Job("OLD");
  drive.Write(old);
  // The job is 600 seconds old when the runs start, so 599s trips and 11m does not.
  Date(drive, QueueDrive::Queue(), "OLD", std::chrono::minutes(10));
  // The run sees the job 10 minutes old or a little more, never 11.
  ExpectStatuses(drive, {
                            {{"--warn-age", "11m"}, 0},
                            {{"--warn-age", "9m"}, 1},
                            {{"--warn-age=599s"}, 1},
                            {{"--crit-age", "9m"}, 2},
                            {{"--warn-age", "1h", "--crit-age", "1d"}, 0},
                            {{"--warn-age", "5m", "--crit-age", "11m"}, 1},
                            {{"--warn-age", "5m", "--crit-age", "9m"}, 2},
                            // Each limit on its own: few jobs, an old one.
                            {{"--warn-count", "5", "--crit-age", "9m"}, 2},
                            {{"--crit-count", "2", "--warn-age", "1h"}, 2},
                        });
}

// Performance data reads label=value;warn;crit;min, with age limits in seconds (30m is 1800, 1h is
// 3600, 2d is 172800). A limit that is not set leaves its field empty.
TEST(SorvaneListCheck, WritesOneLineWithPerformanceData) {
  QueueDrive drive;
  WriteFreshJobs(drive, QueueDrive::Queue(), 2);
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"--check", "--warn-count", "1", "--crit-count", "5", "--warn-age", "30m", "--crit-age",
        "1h", kQueue},
       1,
       "SORVANE WARNING - 2 jobs, oldest 0s | jobs=2;1;5;0 oldest=0s;1800;3600;0\n"},
      {{"--check", kQueue}, 0, "SORVANE OK - 2 jobs, oldest 0s | jobs=2;;;0 oldest=0s;;;0\n"},
      {{"--check", "--crit-age", "2d", QueueDrive::kWait},
       0,
       "SORVANE OK - 0 jobs | jobs=0;;;0 oldest=0s;;172800;0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const scan_test::RunResult r = RunTool(kBin, c.args, drive.Root());
    EXPECT_EQ(r.exitCode, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(SorvaneListCheck, ShowsTheOldestAgeInWordsAndSeconds) {
  QueueDrive drive;
  drive.Write(support::Job("OLD"));
  Date(drive, QueueDrive::Queue(), "OLD", std::chrono::minutes(4) + std::chrono::seconds(10));
  const scan_test::RunResult r = RunTool(kBin, {"--check", kQueue}, drive.Root());
  EXPECT_EQ(r.exitCode, 0);
  // 4m 10s written; the run may see a few seconds more, so only "4m 1" is fixed.
  const std::string head = "SORVANE OK - 1 job, oldest 4m 1";  // 4m 10s, or a little more
  ASSERT_EQ(r.out.rfind(head, 0), 0u) << r.out;
  const std::size_t perf = r.out.find(" | jobs=1;;;0 oldest=");
  ASSERT_NE(perf, std::string::npos) << r.out;
  // 21 is the length of " | jobs=1;;;0 oldest=", so stol reads the seconds and stops at the 's'.
  const long seconds = std::stol(r.out.substr(perf + 21));
  EXPECT_GE(seconds, 250);
  EXPECT_LT(seconds, 260);
  EXPECT_EQ(r.out.substr(r.out.size() - 6), "s;;;0\n") << r.out;
}

// Every folder is judged alone and has its own labels; the worst status
// wins, a folder in trouble before one that could not be seen.
TEST(SorvaneListCheck, SeveralFoldersEachGetTheirDataAndTheWorstWins) {
  QueueDrive drive;
  WriteFreshJobs(drive, QueueDrive::Queue(), 2);
  WriteFreshJobs(drive, QueueDrive::Errors(), 1, "E");
  const scan_test::RunResult all = RunTool(
      kBin,
      {"--check", "--crit-count", "1", kQueue, QueueDrive::kWait, QueueDrive::kErrors},
      drive.Root());
  // Only the Queue folder's 2 jobs are above the limit of 1. Errors, with its one job, is not
  // above it and stays OK, and the crit limit appears in each folder's jobs data.
  EXPECT_EQ(all.exitCode, 2);
  EXPECT_EQ(all.out,
            "SORVANE CRITICAL - P:\\Mercury\\Queue: 2 jobs, oldest 0s; "
            "P:\\Mercury\\Queue\\Wait: 0 jobs; P:\\Mercury\\Queue\\Errors: 1 job, oldest 0s | "
            "'P:\\Mercury\\Queue jobs'=2;;1;0 'P:\\Mercury\\Queue oldest'=0s;;;0 "
            "'P:\\Mercury\\Queue\\Wait jobs'=0;;1;0 'P:\\Mercury\\Queue\\Wait oldest'=0s;;;0 "
            "'P:\\Mercury\\Queue\\Errors jobs'=1;;1;0 'P:\\Mercury\\Queue\\Errors oldest'=0s;;;0\n");

  const std::string missing = "P:\\Mercury\\Gone";
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--check", kQueue, missing}, 3},
      {{"--check", missing, kQueue}, 3},
      {{"--check", "--warn-count", "1", missing, kQueue}, 1},
      {{"--check", "--crit-count", "1", QueueDrive::kWait, missing, kQueue}, 2},
      {{"--check", "--crit-count", "1", QueueDrive::kWait, QueueDrive::kErrors}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const scan_test::RunResult r = RunTool(kBin, c.args, drive.Root());
    EXPECT_EQ(r.exitCode, c.status) << r.out;
    // However many folders there are, the output stays a single line.
    EXPECT_EQ(scan_test::Lines(r.out).size(), 1u) << r.out;
  }
}

TEST(SorvaneListCheck, AFolderNotListedIsUnknownAndSaysWhy) {
  QueueDrive drive;
  const scan_test::RunResult r =
      RunTool(kBin, {"--check", "--warn-count", "5", "P:\\Mercury\\Gone"}, drive.Root());
  EXPECT_EQ(r.exitCode, 3);
  // The line names the native path and then the reason, as the listing's stderr does.
  EXPECT_EQ(r.out.rfind("SORVANE UNKNOWN - cannot list the queue folder " +
                            drive.Native("Mercury\\Gone") + ": ",
                        0),
            0u)
      << r.out;
  EXPECT_EQ(r.out.find('|'), std::string::npos) << r.out;  // no data for it
  EXPECT_EQ(scan_test::Lines(r.out).size(), 1u);
}

// A folder's name is the user's text: it may not end the line, start the
// performance data or break out of its quoted label.
TEST(SorvaneListCheck, FolderNamesCannotBreakTheLine) {
  QueueDrive drive;
  // Only this folder exists; the second argument's folder is never created, so the run is UNKNOWN
  // and only this folder gets data.
  drive.MakeDir("Mercury\\it's=q");
  const scan_test::RunResult r = RunTool(
      kBin, {"--check", "P:\\Mercury\\it's=q", "P:\\Mercury\\a|b\nc"}, drive.Root());
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(scan_test::Lines(r.out).size(), 1u) << r.out;
  const std::size_t bar = r.out.find(" | ");
  ASSERT_NE(bar, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('|', bar + 2), std::string::npos) << r.out;
  // The pipe and the newline in the text are replaced by underscores.
  EXPECT_NE(r.out.find("P:\\Mercury\\a_b_c: cannot list"), std::string::npos) << r.out;
  // Inside a quoted label a quote is doubled and '=' becomes '_'.
  EXPECT_EQ(r.out.substr(bar + 3),
            "'P:\\Mercury\\it''s_q jobs'=0;;;0 'P:\\Mercury\\it''s_q oldest'=0s;;;0\n");
}

TEST(SorvaneListCheck, BadArgumentsAreUnknownOnOneLine) {
  QueueDrive drive;
  WriteFreshJobs(drive, QueueDrive::Queue(), 1);
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"--check", "--warn-count", "-1", kQueue}, "-1"},
      {{"--check", "--warn-count=1.5", kQueue}, "1.5"},
      {{"--check", "--crit-count", "1e3", kQueue}, "1e3"},
      {{"--check", kQueue, "--crit-count"}, "--crit-count"},
      {{"--check", "--warn-age", "10", kQueue}, "10"},
      {{"--check", "--crit-age=5x", kQueue}, "5x"},
      {{"--check", "--warn-age", "-5m", kQueue}, "-5m"},
      {{"--check", "--format", "json", kQueue}, "--format"},
      {{"--check", "--count", kQueue}, "--count"},
      {{"--summary", "--check", kQueue}, "--check"},
      {{"--check", "--top", "3", kQueue}, "--top"},
      {{"--check=yes", kQueue}, "--check"},
      {{"--bogus", "--check", kQueue}, "--bogus"},  // found before --check
      {{"--check", "--older-than", "soon", kQueue}, "soon"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const scan_test::RunResult r = RunTool(kBin, c.args, drive.Root());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out.rfind("SORVANE UNKNOWN - ", 0), 0u) << r.out;
    EXPECT_EQ(scan_test::Lines(r.out).size(), 1u) << r.out;
    EXPECT_NE(r.out.find(c.named), std::string::npos) << r.out;
  }
}

// Without --check the limits and further folders stay usage errors.
TEST(SorvaneListCheck, LimitsAndMoreFoldersGoWithCheckOnly) {
  // Here the ordinary usage rules apply: exit 2, stderr, and empty stdout.
  QueueDrive drive;
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"--warn-count", "1", kQueue}, "--warn-count"},
      {{"--count", "--crit-age=1h", kQueue}, "--crit-age"},
      {{"--count", kQueue, QueueDrive::kWait}, "one queue folder only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const scan_test::RunResult r = RunTool(kBin, c.args, drive.Root());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

// The selection narrows what is judged, as it narrows the listing.
TEST(SorvaneListCheck, JudgesOnlyTheSelectedJobs) {
  QueueDrive drive;
  WriteFreshJobs(drive, QueueDrive::Queue(), 3);
  support::JobSpec dead = support::Job("DEAD");
  dead.to = "x@dead.example";
  drive.Write(dead);
  Date(drive, QueueDrive::Queue(), "DEAD", std::chrono::hours(3));
  // The pattern's escaped dot selects only DEAD. Its one job is not above the warn count of 1, and
  // its 3 hours are under the crit age of 4h, so the run is OK while the three fresh jobs are
  // ignored.
  const scan_test::RunResult r = RunTool(
      kBin, {"--check", "--to", "dead\\.example", "--warn-count", "1", "--crit-age", "4h", kQueue},
      drive.Root());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out.rfind("SORVANE OK - 1 job, oldest 3h 0m | jobs=1;1;;0 oldest=", 0), 0u)
      << r.out;
}

// Jobs whose time the file system did not give count among the jobs, not
// in the age.
TEST(CheckLine, JobsOfUnknownTimeHaveNoAge) {
  // A unit test of the line builder without a process: CheckSink takes `now` as the reference
  // time, and `unknown` keeps its default fields.
  const std::int64_t now = 1'000'000;
  sorvane::queue::QueueJobInfo known, unknown;
  known.LastWriteKnown = true;
  known.LastWrite = now - 3700;
  sorvane::tools::CheckSink both(now), onlyUnknown(now);
  both.Job(known, "K.QDF");
  both.Job(unknown, "U.QDF");
  onlyUnknown.Job(unknown, "U.QDF");
  sorvane::tools::CheckLimits limits;
  limits.warnCount = 1;
  limits.warnAge = 3600;
  limits.critAge = 3800;

  sorvane::tools::FolderCheck folder;
  folder.folder = "P:\\Mercury\\Queue";
  folder.jobs = both.Jobs();
  // `{&folder, 1}` passes a range of one folder. 3700s is 1h 1m 40s, shown as "1h 1m"; it is above
  // warnAge 3600 but not critAge 3800, so the status is WARNING.
  EXPECT_EQ(sorvane::tools::CheckLine({&folder, 1}, limits),
            "SORVANE WARNING - 2 jobs, oldest 1h 1m, 1 of unknown age"
            " | jobs=2;1;;0 oldest=3700s;3600;3800;0\n");
  folder.jobs = onlyUnknown.Jobs();
  EXPECT_EQ(sorvane::tools::CheckLine({&folder, 1}, limits),
            "SORVANE OK - 1 job, 1 of unknown age | jobs=1;1;;0 oldest=U;3600;3800;0\n");
}

TEST(CheckLine, AgesReadAsTheTwoLargestUnits) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {{-5, "0s"},       {0, "0s"},         {59, "59s"},         {60, "1m 0s"},
               {250, "4m 10s"},  {3599, "59m 59s"}, {3600, "1h 0m"},     {7500, "2h 5m"},
               {86399, "23h 59m"}, {86400, "1d 0h"}, {3 * 86400 + 4 * 3600 + 59, "3d 4h"}};
  // Only the two largest units are kept and the rest is dropped: 3d 4h 0m 59s reads "3d 4h", and
  // negative ages read 0s.
  for (const auto& c : cases) EXPECT_EQ(sorvane::tools::CheckAge(c.seconds), c.text) << c.seconds;
}

}  // namespace
