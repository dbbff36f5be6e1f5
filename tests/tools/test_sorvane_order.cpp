// --sort and --limit on sorvane-list and sorvane-queue: the first N
// selected jobs of an order, and the values refused before any file is
// touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "queue_files.h"
#include "scan_fixtures.h"

namespace {

using scan_test::Lines;
using scan_test::RunTool;
using support::QueueDrive;

// sorvane-list is run to check the order it prints, and sorvane-queue to check that it acts on
// jobs in that same order; both get their flags through Run.
const std::string kList = SORVANE_LIST_BIN;
const std::string kQueue = SORVANE_QUEUE_BIN;

// Four jobs in the normal queue, as listed: A (300 bytes, 2003), B (20,
// 2001), C (900, 2005), D (20, 1999).
class Order : public ::testing::Test {
 protected:
  // Each sort key gives a different order. By size, B and D tie at 20 and come B first, as listed.
  // By date the order is D (1999), B (2001), A (2003), C (2005). By name it is A, B, C, D.
  Order() {
    Job("A", 300, "Mon, 12 May 2003 14:33:20 +0000");
    Job("B", 20, "Mon, 12 May 2001 14:33:20 +0000");
    Job("C", 900, "Mon, 12 May 2005 14:33:20 +0000");
    Job("D", 20, "Mon, 12 May 1999 14:33:20 +0000");
  }
  // The body is `bytes` copies of 'x', so ordering by size follows that argument. `folder`
  // defaults to the normal queue, so the constructor's four jobs are listed together.
  void Job(const std::string& base, std::size_t bytes, const std::string& date,
           const std::string& folder = QueueDrive::Queue()) {
    support::JobSpec job = support::Job(base);
    job.body = std::string(bytes, 'x');
    job.date = date;
    job.folder = folder;
    drive_.Write(job);
  }
  // The folder is appended after every option. The default is the Windows spelling the tools take,
  // not the drive-relative path Job writes to.
  scan_test::RunResult Run(const std::string& program, std::vector<std::string> args,
                           const std::string& folder = QueueDrive::kQueue) {
    args.push_back(folder);
    return RunTool(program, args, drive_.Root());
  }
  // The first field of each line after the header.
  static std::vector<std::string> Names(const std::string& out) {
    std::vector<std::string> names;
    const std::vector<std::string> lines = Lines(out);
    for (std::size_t i = 1; i < lines.size(); ++i)
      names.push_back(lines[i].substr(0, lines[i].find('\t')));
    return names;
  }

  QueueDrive drive_;
};

TEST_F(Order, ListTakesTheFirstNOfTheOrder) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> names;
  } cases[] = {
      {{"--sort", "size"}, {"B.QDF", "D.QDF", "A.QDF", "C.QDF"}},
      {{"--sort", "size", "--limit", "2"}, {"B.QDF", "D.QDF"}},
      {{"--sort=-size", "--limit=3"}, {"C.QDF", "A.QDF", "B.QDF"}},
      {{"--sort", "date", "--limit", "2"}, {"D.QDF", "B.QDF"}},
      {{"--sort", "-date"}, {"C.QDF", "A.QDF", "B.QDF", "D.QDF"}},
      {{"--limit", "2"}, {"A.QDF", "B.QDF"}},  // as listed
      {{"--sort", "-name", "--limit", "1"}, {"D.QDF"}},
      {{"--sort", "size", "--limit", "9"}, {"B.QDF", "D.QDF", "A.QDF", "C.QDF"}},
      {{"--to", "bob", "--sort", "-size", "--limit", "1"}, {"C.QDF"}},
  };
  // Every case runs with --format tsv so that Names can read the first field. Ties keep listing
  // order even when reversed: --sort=-size --limit=3 gives C (900), A (300), then B ahead of D.
  // --limit 9 over four jobs gives all four.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args{"--format", "tsv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const scan_test::RunResult r = Run(kList, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Names(r.out), c.names);
  }
}

TEST_F(Order, GridAndNamesTakeTheOrderToo) {
  const scan_test::RunResult grid = Run(kList, {"--sort", "-size", "--limit", "2"});
  const std::vector<std::string> rows = Lines(grid.out);
  // There are four lines: the header, the two rows kept and the counters. The counters' 2 counts
  // the rows shown, not the four jobs selected.
  ASSERT_EQ(rows.size(), 4u) << grid.out;
  // Numbered in the order shown, counted over the rows shown.
  EXPECT_TRUE(rows[1].starts_with("1\tC.QDF\t")) << rows[1];
  EXPECT_TRUE(rows[2].starts_with("2\tA.QDF\t")) << rows[2];
  EXPECT_TRUE(rows[3].starts_with("#\t 2\t")) << rows[3];

  // --names prints its #folder line first, then the two oldest jobs by Date: header, D (1999) and
  // B (2001).
  const scan_test::RunResult names = Run(kList, {"--names", "--sort", "date", "--limit", "2"});
  EXPECT_EQ(names.exitCode, 0) << names.err;
  EXPECT_EQ(names.out, "#folder\tP:\\Mercury\\Queue\nD.QDF\nB.QDF\n");
}

// -size with --limit 2 holds C (900 bytes) and then A (300). Each data file lands in Wait under
// its lowercase name.
TEST_F(Order, QueueActsOnTheFirstNOfTheOrder) {
  const scan_test::RunResult r = Run(kQueue, {"hold", "--all", "--sort", "-size", "--limit", "2"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "hold\tC.QDF\tmoved to P:\\Mercury\\Queue\\Wait\\c.qdf\n"
            "hold\tA.QDF\tmoved to P:\\Mercury\\Queue\\Wait\\a.qdf\n");
  EXPECT_EQ(drive_.List(QueueDrive::Wait()), (std::vector<std::string>{"a.qdf", "c.qdf"}));

  // "Release the oldest one of the held jobs", by the Date: header.
  const scan_test::RunResult back =
      Run(kQueue, {"release", "--all", "--sort", "date", "--limit", "1"}, QueueDrive::kWait);
  EXPECT_EQ(back.exitCode, 0) << back.err;
  // Of a.qdf (2003) and c.qdf (2005), date order picks a.qdf. It returns to the normal queue under
  // the name it had in Wait.
  EXPECT_EQ(back.out, "release\ta.qdf\tmoved to P:\\Mercury\\Queue\\a.qdf\n");
  EXPECT_EQ(drive_.List(QueueDrive::Wait()), (std::vector<std::string>{"c.qdf"}));
}

TEST_F(Order, BadValuesAreRefusedBeforeAnyFileIsTouched) {
  const struct {
    std::string program;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {kQueue,
       {"delete", "--all", "--limit", "0"},
       "--limit: \"0\" is not a number of jobs above 0"},
      {kQueue, {"delete", "--all", "--limit=-3"}, "--limit: \"-3\" is not a number"},
      {kQueue, {"delete", "--all", "--limit", "ten"}, "--limit: \"ten\""},
      {kQueue,
       {"delete", "--all", "--limit", "1", "--sort", "bigness"},
       "--sort: unknown column \"bigness\""},
      {kQueue, {"delete", "--all", "--sort", "server"}, "--sort server goes with --servers only"},
      {kQueue, {"delete", "--all", "--wait"}, "--wait and --errors go with --servers only"},
      {kQueue, {"delete", "--all", "--limit="}, "--limit: the value is empty"},
      {kList, {"--limit", "--names"}, "--limit: \"--names\" is an option, not a value"},
      {kQueue, {"delete-leftovers", "--limit", "1"}, "delete-leftovers takes no --servers"},
      {kQueue,
       {"delete", "--names", "-", "--limit", "1"},
       "--names takes no --servers, --sort or --limit"},
      {kQueue, {"delete", "--all", "--servers"}, "--servers takes no queue folder"},
      {kList, {"--limit", "0"}, "--limit: \"0\" is not a number of jobs above 0"},
      {kList,
       {"--count", "--limit", "1"},
       "--sort and --limit go with the grid, --format and --names only"},
      {kList, {"--summary", "--sort", "size"}, "--sort and --limit go with"},
      {kList, {"--sort", "Size"}, "--sort: unknown column \"Size\""},
      {kList, {"--errors"}, "--wait and --errors go with --servers only"},
      {kList, {"--servers", "--wait", "--errors"}, "--wait and --errors cannot be combined"},
      {kList, {"--servers"}, "--servers takes no queue folder"},
      {kList, {"--errors-warn", "1"}, "go with --check only"},
      {kList, {"--check", "--errors-crit", "x"}, "--errors-crit: \"x\" is not a number of jobs"},
  };
  // A case holding --check expects exit 3, and every other case expects 2. The count of 8 is what
  // the fixture leaves in the normal queue, so a case that acted on any job would change it.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const scan_test::RunResult r = Run(c.program, c.args);
    const bool check = std::find(c.args.begin(), c.args.end(), "--check") != c.args.end();
    EXPECT_EQ(r.exitCode, check ? 3 : 2);
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_EQ(drive_.List(QueueDrive::Queue()).size(), 8u);
  }
}

}  // namespace
