// sorvane-queue, run as a program on real files: what each action does to
// the job's files, its report and exit status, dry runs, taken names, jobs
// gone before they were reached, refused names and usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scan_fixtures.h"

namespace {

using scan_test::RunTool;
using scan_test::TempDrive;

const std::string kBin = SORVANE_QUEUE_BIN;
const std::string kQueue = "Q:\\Mercury\\Queue";

class SorvaneQueue : public ::testing::Test {
 protected:
  SorvaneQueue() : drive_('Q') {
    drive_.MakeDir("Mercury/Queue/Wait");
    drive_.MakeDir("Mercury/Queue/Errors");
    Job("Mercury/Queue", "A", "x@spam.example", "QIF0000A.QIF");
    Job("Mercury/Queue", "B", "bob@ok.example", "QIF0000B.QIF");
    Job("Mercury/Queue", "C", "y@spam.example", "QIF0000C.QIF");
  }
  void Job(const std::string& folder, const std::string& base, const std::string& from,
           const std::string& qif) {
    drive_.Write(folder + "/" + base + ".QDF", "From: " + from + "\r\nSubject: s\r\n\r\nbody\r\n");
    drive_.Write(folder + "/" + base + ".QCF", "JOB1 CONTROL LINE: 0 READY\r\nDI: " + qif + "\r\n");
    drive_.Write(folder + "/" + qif, "QIF of " + base);
  }
  scan_test::RunResult Queue(std::vector<std::string> args, const std::string& folder = kQueue) {
    args.push_back(folder);
    return RunTool(kBin, args, drive_.Root());
  }
  // A file of names for --names.
  std::string NamesFile(const std::string& text) {
    const std::string path = drive_.Native("names.txt");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::vector<std::string> Files(const std::string& folder) { return drive_.List(folder); }

  TempDrive drive_;
};

TEST_F(SorvaneQueue, HoldMovesTheSelectedDataFilesInListingOrder) {
  const scan_test::RunResult r = Queue({"hold", "--from", "spam\\.example"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "hold\tA.QDF\tmoved to Q:\\Mercury\\Queue\\Wait\\a.qdf\n"
            "hold\tC.QDF\tmoved to Q:\\Mercury\\Queue\\Wait\\c.qdf\n");
  EXPECT_EQ(r.err, "sorvane-queue: hold: 2 done, 0 gone, 0 failed\n");
  // As the window's Hold: the data file moves, control and QIF files stay.
  EXPECT_EQ(Files("Mercury/Queue/Wait"), (std::vector<std::string>{"a.qdf", "c.qdf"}));
  EXPECT_EQ(Files("Mercury/Queue"),
            (std::vector<std::string>{"A.QCF", "B.QCF", "B.QDF", "C.QCF", "QIF0000A.QIF",
                                      "QIF0000B.QIF", "QIF0000C.QIF"}));
}

TEST_F(SorvaneQueue, EachActionAsTheWindowsCommand) {
  const struct {
    std::string action;
    std::string folder;  // where B is acted on
    std::string line;
    std::vector<std::string> queueAfter;
  } cases[] = {
      {"error", kQueue, "moved to Q:\\Mercury\\Queue\\Errors\\b.qdf",
       {"B.QCF", "QIF0000B.QIF"}},
      {"delete", kQueue, "deleted", {}},
      {"release", kQueue, "unchanged: already in Q:\\Mercury\\Queue",
       {"B.QCF", "B.QDF", "QIF0000B.QIF"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    TempDrive drive('Q');
    drive.MakeDir("Mercury/Queue/Errors");
    drive.Write("Mercury/Queue/B.QDF", "From: b@ok.example\r\n\r\n");
    drive.Write("Mercury/Queue/B.QCF", "JOB1 CONTROL LINE: 0 READY\r\nDI: QIF0000B.QIF\r\n");
    drive.Write("Mercury/Queue/QIF0000B.QIF", "qif");
    const scan_test::RunResult r = RunTool(kBin, {c.action, "--all", c.folder}, drive.Root());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.action + "\tB.QDF\t" + c.line + "\n");
    EXPECT_EQ(drive.List("Mercury/Queue"), c.queueAfter);
  }
}

TEST_F(SorvaneQueue, ReleaseFromWaitAndAtakenNameNeverReplaced) {
  // "a.qdf" is taken in the normal queue in other letter case.
  Job("Mercury/Queue/Wait", "A", "x@spam.example", "QIF0000W.QIF");
  const std::string before = drive_.Read("Mercury/Queue/A.QDF");
  const scan_test::RunResult r = Queue({"release", "--all"}, "q:\\mercury\\QUEUE\\wait");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(scan_test::Lines(r.out).size(), 1u) << r.out;
  const std::vector<std::string> f = scan_test::Fields(scan_test::Lines(r.out)[0]);
  EXPECT_EQ(f[1], "A.QDF");
  EXPECT_EQ(f[2].rfind("moved to q:\\mercury\\QUEUE\\~col", 0), 0u) << f[2];
  EXPECT_EQ(drive_.Read("Mercury/Queue/A.QDF"), before);
  EXPECT_EQ(Files("Mercury/Queue/Wait"), (std::vector<std::string>{"A.QCF", "QIF0000W.QIF"}));
}

TEST_F(SorvaneQueue, ADryRunTellsTheOutcomesAndChangesNothing) {
  const std::vector<std::string> queue = Files("Mercury/Queue");
  const scan_test::RunResult hold = Queue({"hold", "--all", "--dry-run"});
  EXPECT_EQ(hold.exitCode, 0) << hold.err;
  EXPECT_EQ(scan_test::Lines(hold.out),
            (std::vector<std::string>{"hold\tA.QDF\twould move to Q:\\Mercury\\Queue\\Wait\\a.qdf",
                                      "hold\tB.QDF\twould move to Q:\\Mercury\\Queue\\Wait\\b.qdf",
                                      "hold\tC.QDF\twould move to Q:\\Mercury\\Queue\\Wait\\c.qdf"}));
  EXPECT_EQ(hold.err, "sorvane-queue: hold (dry run): 3 done, 0 gone, 0 failed\n");
  const scan_test::RunResult del = Queue({"--dry-run", "delete", "--names", NamesFile("B.QDF\nX.QDF\n")});
  EXPECT_EQ(del.out, "delete\tB.QDF\twould delete\ndelete\tX.QDF\tgone\n");
  EXPECT_EQ(Files("Mercury/Queue"), queue);
  EXPECT_TRUE(Files("Mercury/Queue/Wait").empty());
}

TEST_F(SorvaneQueue, NamesInTheirOwnOrderGoneAndRefused) {
  // C.QDF left the folder between the listing and the action (the server
  // sent it); the refused lines are never acted on, the rest still are.
  const std::string names =
      "C.QDF\r\n"
      "..\\Wait\\X.QDF\n"
      "Q:A.QDF\n"
      "b.qcf\n"
      "B.QDF\n"
      "..\n"
      "\n"
      "missing.qdf\n"
      "A.QDF";
  for (const char* file : {"C.QDF", "C.QCF", "QIF0000C.QIF"})
    std::filesystem::remove(drive_.Native(std::string("Mercury/Queue/") + file));
  const scan_test::RunResult r = Queue({"delete", "--names", NamesFile(names)});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out,
            "delete\tC.QDF\tgone\n"
            "delete\tB.QDF\tdeleted\n"
            "delete\tmissing.qdf\tgone\n"
            "delete\tA.QDF\tdeleted\n");
  for (const char* refused : {"..\\Wait\\X.QDF", "Q:A.QDF", "b.qcf", "\"..\"", "\"\""})
    EXPECT_NE(r.err.find(refused), std::string::npos) << refused << "\n" << r.err;
  EXPECT_NE(r.err.find("delete: 2 done, 2 gone, 0 failed, 5 refused"), std::string::npos) << r.err;
  // A's and B's data, control and QIF files are gone.
  EXPECT_TRUE(Files("Mercury/Queue").empty());
}

TEST_F(SorvaneQueue, AFailedMoveIsReportedAndExitsOne) {
  // No Errors folder to move into.
  std::filesystem::remove(drive_.Native("Mercury/Queue/Errors"));
  const scan_test::RunResult r = Queue({"error", "--from", "ok\\.example"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "error\tB.QDF\tfailed: no folder Q:\\Mercury\\Queue\\Errors\n");
  EXPECT_EQ(r.err, "sorvane-queue: error: 0 done, 0 gone, 1 failed\n");
}

TEST_F(SorvaneQueue, UsageErrorsActOnNothing) {
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"hold", kQueue}, "no selection"},
      {{kQueue}, "unknown action"},
      {{"--all"}, "no action"},
      {{"freeze", "--all", kQueue}, "freeze"},
      {{"hold", "--all", "Q:\\Mercury"}, "Q:\\Mercury"},
      {{"hold", "--all", "Q:\\Mercury\\Queue\\Other"}, "Other"},
      {{"hold", "--all", "Queue"}, "\"Queue\""},
      {{"hold", "--names", "-", "--from", "x", kQueue}, "--names"},
      {{"hold", "--older-than", "soon", kQueue}, "soon"},
      {{"hold", "--all", "--force", kQueue}, "--force"},
  };
  const std::vector<std::string> queue = Files("Mercury/Queue");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    const scan_test::RunResult r = RunTool(kBin, c.args, drive_.Root());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
  EXPECT_EQ(Files("Mercury/Queue"), queue);
}

TEST_F(SorvaneQueue, AQueueFolderThatCannotBeListedExitsOne) {
  const scan_test::RunResult r = Queue({"hold", "--all"}, "Q:\\Nowhere\\Queue");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(drive_.Native("Nowhere/Queue")), std::string::npos) << r.err;
}

}  // namespace
