// sorvane-queue, run as a program on real files: what each action does to
// the job's files, its report and exit status, dry runs, taken names, jobs
// gone before they were reached, refused names and usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "queue_files.h"
#include "scan_fixtures.h"

namespace {

using scan_test::AfterRunLine;
using scan_test::RunTool;
using support::QueueDrive;

// kQueue is the Windows spelling of the normal queue that reports echo back, P:\Mercury\Queue.
// kList is run only to make names files.
const std::string kBin = SORVANE_QUEUE_BIN;
const std::string kList = SORVANE_LIST_BIN;
const std::string kQueue = QueueDrive::kQueue;

// The fixture makes three jobs, each with a data, a control and a QIF file. A and C come from
// spam.example addresses and B from ok.example, so a --from on either domain splits them.
class SorvaneQueue : public ::testing::Test {
 protected:
  SorvaneQueue() {
    Job("Mercury/Queue", "A", "x@spam.example", "QIF0000A.QIF");
    Job("Mercury/Queue", "B", "bob@ok.example", "QIF0000B.QIF");
    Job("Mercury/Queue", "C", "y@spam.example", "QIF0000C.QIF");
  }
  // The control file's DI: line names the QIF written beside it. The delete tests expect all three
  // files gone.
  void Job(const std::string& folder, const std::string& base, const std::string& from,
           const std::string& qif) {
    drive_.Write(folder + "/" + base + ".QDF", "From: " + from + "\r\nSubject: s\r\n\r\nbody\r\n");
    drive_.Write(folder + "/" + base + ".QCF", "JOB1 CONTROL LINE: 0 READY\r\nDI: " + qif + "\r\n");
    drive_.Write(folder + "/" + qif, "QIF of " + base);
  }
  // The folder is appended after all other arguments. Tests that need it elsewhere call RunTool
  // directly.
  scan_test::RunResult Queue(std::vector<std::string> args, const std::string& folder = kQueue) {
    args.push_back(folder);
    return RunTool(kBin, args, drive_.Root());
  }
  // A file of names for --names.
  std::string NamesFile(const std::string& text) {
    // The file is written in binary, so CR and NUL bytes reach the tool as given. Every call
    // truncates the same names.txt, so a path returned earlier now holds the latest text.
    const std::string path = drive_.Native("names.txt");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The listing is sorted and holds files only: the hold test's expectation for Mercury/Queue has
  // no Wait or Errors entry.
  std::vector<std::string> Files(const std::string& folder) { return drive_.List(folder); }

  QueueDrive drive_;
};

// A and C match spam\.example and are held in listing order, while B stays.
TEST_F(SorvaneQueue, HoldMovesTheSelectedDataFilesInListingOrder) {
  const scan_test::RunResult r = Queue({"hold", "--from", "spam\\.example"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "hold\tA.QDF\tmoved to P:\\Mercury\\Queue\\Wait\\a.qdf\n"
            "hold\tC.QDF\tmoved to P:\\Mercury\\Queue\\Wait\\c.qdf\n");
  EXPECT_EQ(AfterRunLine(r.err), "sorvane-queue: hold: 2 done, 0 gone, 0 failed\n");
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
      {"error", kQueue, "moved to P:\\Mercury\\Queue\\Errors\\b.qdf",
       {"B.QCF", "QIF0000B.QIF"}},
      {"delete", kQueue, "deleted", {}},
  };
  // Each case gets a fresh drive holding only job B, so what remains in Mercury/Queue is exactly
  // what the action keeps. error moves only the data file, to Errors as b.qdf; delete removes all
  // three files.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    QueueDrive drive;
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
  // The folder is given in other letter case and echoed that way in the report. A.QDF already
  // exists in the normal queue, so the released file gets a name starting ~col, and the existing
  // A.QDF reads back unchanged.
  const scan_test::RunResult r = Queue({"release", "--all"}, "p:\\mercury\\QUEUE\\wait");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(scan_test::Lines(r.out).size(), 1u) << r.out;
  const std::vector<std::string> f = scan_test::Fields(scan_test::Lines(r.out)[0]);
  EXPECT_EQ(f[1], "A.QDF");
  EXPECT_EQ(f[2].rfind("moved to p:\\mercury\\QUEUE\\~col", 0), 0u) << f[2];
  EXPECT_EQ(drive_.Read("Mercury/Queue/A.QDF"), before);
  EXPECT_EQ(Files("Mercury/Queue/Wait"), (std::vector<std::string>{"A.QCF", "QIF0000W.QIF"}));
}

TEST_F(SorvaneQueue, ADryRunTellsTheOutcomesAndChangesNothing) {
  const std::vector<std::string> queue = Files("Mercury/Queue");
  const scan_test::RunResult hold = Queue({"hold", "--all", "--dry-run"});
  EXPECT_EQ(hold.exitCode, 0) << hold.err;
  EXPECT_EQ(scan_test::Lines(hold.out),
            (std::vector<std::string>{"hold\tA.QDF\twould move to P:\\Mercury\\Queue\\Wait\\a.qdf",
                                      "hold\tB.QDF\twould move to P:\\Mercury\\Queue\\Wait\\b.qdf",
                                      "hold\tC.QDF\twould move to P:\\Mercury\\Queue\\Wait\\c.qdf"}));
  // The summary is marked (dry run). The delete run also takes --dry-run before the action. X.QDF
  // is absent and is reported gone, as in a real run.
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
      "P:A.QDF\n"
      "b.qcf\n"
      "B.QDF\n"
      "..\n"
      "\n"
      "missing.qdf\n"
      "A.QDF";
  // C's three files are removed first. Of the nine name lines, five are refused and the rest are
  // acted on in the file's order, including the CRLF-ended first line and the unended last one.
  // That gives 2 done (B, A), 2 gone (C, missing.qdf) and exit 1.
  for (const char* file : {"C.QDF", "C.QCF", "QIF0000C.QIF"})
    std::filesystem::remove(drive_.Native(std::string("Mercury/Queue/") + file));
  const scan_test::RunResult r = Queue({"delete", "--names", NamesFile(names)});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out,
            "delete\tC.QDF\tgone\n"
            "delete\tB.QDF\tdeleted\n"
            "delete\tmissing.qdf\tgone\n"
            "delete\tA.QDF\tdeleted\n");
  // The empty name is sought with its quotes, because finding an empty string matches at position
  // 0 of any text. ".." is quoted too, since bare it also occurs inside ..\Wait\X.QDF.
  for (const char* refused : {"..\\Wait\\X.QDF", "P:A.QDF", "b.qcf", "\"..\"", "\"\""})
    EXPECT_NE(r.err.find(refused), std::string::npos) << refused << "\n" << r.err;
  EXPECT_NE(r.err.find("delete: 2 done, 2 gone, 0 failed, 5 refused"), std::string::npos) << r.err;
  // A's and B's data, control and QIF files are gone.
  EXPECT_TRUE(Files("Mercury/Queue").empty());
}

// With Errors removed, B cannot be moved. The report line says failed with the missing folder, and
// that one failure makes the exit status 1.
TEST_F(SorvaneQueue, AFailedMoveIsReportedAndExitsOne) {
  // No Errors folder to move into.
  std::filesystem::remove(drive_.Native("Mercury/Queue/Errors"));
  const scan_test::RunResult r = Queue({"error", "--from", "ok\\.example"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "error\tB.QDF\tfailed: no folder P:\\Mercury\\Queue\\Errors\n");
  EXPECT_EQ(AfterRunLine(r.err), "sorvane-queue: error: 0 done, 0 gone, 1 failed\n");
}

TEST_F(SorvaneQueue, AFailureSaysWhyInTheSystemsWords) {
  // A folder where the data file should be: it cannot be deleted as a file.
  drive_.MakeDir("Mercury/Queue/D.QDF");
  const scan_test::RunResult r = Queue({"delete", "--names", NamesFile("D.QDF\n")});
  EXPECT_EQ(r.exitCode, 1);
  const std::string failed = "delete\tD.QDF\tfailed: could not delete " + kQueue + "\\D.QDF: ";
  // The line must start with the fixed prefix and carry at least one character of the system's
  // reason before a newline. That newline must be the only one.
  ASSERT_EQ(r.out.rfind(failed, 0), 0u) << r.out;
  // The system's reason follows, on the same line.
  EXPECT_GT(r.out.size(), failed.size() + 1) << r.out;
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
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
      {{"hold", "--all", "P:\\Mercury"}, "P:\\Mercury"},
      {{"hold", "--all", "P:\\Mercury\\Queue\\Other"}, "Other"},
      {{"hold", "--all", "Queue"}, "\"Queue\""},
      {{"hold", "--names", "-", "--from", "x", kQueue}, "--names"},
      {{"hold", "--older-than", "soon", kQueue}, "soon"},
      {{"hold", "--all", "--force", kQueue}, "--force"},
  };
  const std::vector<std::string> queue = Files("Mercury/Queue");
  // Every case must exit 2, print nothing on stdout and name its offending argument on stderr.
  // {kQueue} alone fails as unknown action because the first word is taken as the action.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    const scan_test::RunResult r = RunTool(kBin, c.args, drive_.Root());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
  EXPECT_EQ(Files("Mercury/Queue"), queue);
}

// Wait and Errors each get a job, so every source folder holds something to act on. Each action is
// refused when it would move into its source folder, also when the folder is spelled in other case
// or with a trailing backslash. This holds for --all and for a names file listing A, W and E.
TEST_F(SorvaneQueue, AMoveIntoTheFolderItReadsFromIsAUsageError) {
  Job("Mercury/Queue/Wait", "W", "w@ok.example", "QIF0000W.QIF");
  Job("Mercury/Queue/Errors", "E", "e@ok.example", "QIF0000E.QIF");
  const struct {
    std::string action;
    std::string folder;
  } cases[] = {
      {"release", kQueue},
      {"release", "p:\\MERCURY\\queue\\"},
      {"hold", kQueue + "\\Wait"},
      {"hold", "P:\\Mercury\\Queue\\WAIT\\"},
      {"error", kQueue + "\\Errors"},
  };
  const std::vector<std::string> queue = Files("Mercury/Queue");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action + " " + c.folder);
    for (const std::vector<std::string>& selection :
         {std::vector<std::string>{"--all"},
          std::vector<std::string>{"--names", NamesFile("A.QDF\nW.QDF\nE.QDF\n")}}) {
      std::vector<std::string> args{c.action};
      args.insert(args.end(), selection.begin(), selection.end());
      const scan_test::RunResult r = Queue(args, c.folder);
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find(c.folder), std::string::npos) << r.err;
    }
  }
  // All three folders keep their files, so the refusal comes before any move.
  EXPECT_EQ(Files("Mercury/Queue"), queue);
  EXPECT_EQ(Files("Mercury/Queue/Wait"), (std::vector<std::string>{"QIF0000W.QIF", "W.QCF", "W.QDF"}));
  EXPECT_EQ(Files("Mercury/Queue/Errors"), (std::vector<std::string>{"E.QCF", "E.QDF", "QIF0000E.QIF"}));
}

TEST_F(SorvaneQueue, ANamedJobNotInTheFolderIsGoneAndFailsTheRun) {
  // Names listed in the wait queue, acted on in the normal queue: nothing of
  // them is there, and that is no success.
  for (const char* action : {"hold", "delete", "error"}) {
    SCOPED_TRACE(action);
    // An absent name is reported gone and exits 1 for each action. In the mixed run, B is still
    // held although the run exits 1.
    const scan_test::RunResult r = Queue({action, "--names", NamesFile("NOSUCH01.QDF\n")});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, std::string(action) + "\tNOSUCH01.QDF\tgone\n");
    EXPECT_NE(r.err.find("0 done, 1 gone, 0 failed"), std::string::npos) << r.err;
  }
  const scan_test::RunResult mixed = Queue({"hold", "--names", NamesFile("B.QDF\nNOSUCH01.QDF\n")});
  EXPECT_EQ(mixed.exitCode, 1) << mixed.err;
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/Wait/b.qdf"));
}

TEST_F(SorvaneQueue, NamesListedInAnotherFolderAreRefusedBeforeAnythingIsDone) {
  // A list made in the wait queue, given to a command on the normal queue
  // (its folder left off): the same names there are other jobs.
  Job("Mercury/Queue/Wait", "A", "w@ok.example", "QIF0000W.QIF");
  const std::string names = drive_.Native("wait-names.txt");
  const scan_test::RunResult list =
      RunTool(kList, {"--names", kQueue + "\\Wait"}, drive_.Root(), names);
  ASSERT_EQ(list.exitCode, 0) << list.err;
  const std::vector<std::string> queue = Files("Mercury/Queue");
  for (const char* action : {"delete", "hold", "error"}) {
    SCOPED_TRACE(action);
    const scan_test::RunResult r = Queue({action, "--names", names});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(kQueue + "\\Wait"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Files("Mercury/Queue"), queue);
  // Given its own folder, in other letters, the list is acted on.
  const scan_test::RunResult r = Queue({"release", "--names", names}, "p:\\MERCURY\\queue\\wait\\");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(scan_test::Lines(r.out).size(), 1u) << r.out;
  EXPECT_EQ(Files("Mercury/Queue/Wait"), (std::vector<std::string>{"A.QCF", "QIF0000W.QIF"}));
}

TEST_F(SorvaneQueue, AFolderLineNamingAnotherFolderStopsTheRunThere) {
  const std::string names = "#folder\tp:\\mercury\\queue\\\n"
                            "A.QDF\n"
                            "#folder\tP:\\Mercury\\Queue\n"
                            "B.QDF\n"
                            "#folder\tP:\\Mercury\\Queue\\Errors\n"
                            "C.QDF\n";
  // The first #folder line differs from the queue only in case and trailing backslash, and it is
  // accepted. The third line names Errors, so the run stops there with exit 1. A and B stay held,
  // and C is untouched.
  const scan_test::RunResult r = Queue({"hold", "--names", NamesFile(names)});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out,
            "hold\tA.QDF\tmoved to P:\\Mercury\\Queue\\Wait\\a.qdf\n"
            "hold\tB.QDF\tmoved to P:\\Mercury\\Queue\\Wait\\b.qdf\n");
  EXPECT_NE(r.err.find("P:\\Mercury\\Queue\\Errors"), std::string::npos) << r.err;
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/C.QDF"));
}

TEST_F(SorvaneQueue, NulEndedNamesFromTheListingActOnExactlyThoseJobs) {
  const std::string names = drive_.Native("names.bin");
  const scan_test::RunResult list =
      RunTool(kList, {"--from", "spam", "-0", "--names", kQueue}, drive_.Root(), names);
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // -0 ends each record with NUL. The 24-byte #folder line plus its NUL makes 25, A.QDF plus NUL
  // reaches 31, and C.QDF plus NUL reaches 37. The length is passed because a char* string would
  // end at the first NUL.
  EXPECT_EQ(drive_.Read("names.bin"), std::string("#folder\tP:\\Mercury\\Queue\0A.QDF\0C.QDF\0", 37));
  const scan_test::RunResult r = Queue({"--null", "delete", "--names", names});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "delete\tA.QDF\tdeleted\ndelete\tC.QDF\tdeleted\n");
  EXPECT_EQ(Files("Mercury/Queue"), (std::vector<std::string>{"B.QCF", "B.QDF", "QIF0000B.QIF"}));
  // Read as lines, the NUL list is one record that is no folder of ours.
  const scan_test::RunResult lines = Queue({"delete", "--names", names});
  EXPECT_EQ(lines.exitCode, 2);
  EXPECT_EQ(lines.out, "");
}

TEST_F(SorvaneQueue, ArgumentsAreTakenTheSameWayInEveryForm) {
  const struct {
    std::vector<std::string> args;
    std::string firstLine;
  } cases[] = {
      {{"hold", "--all", "--dry-run", kQueue}, "hold\tA.QDF\twould move to " + kQueue + "\\Wait\\a.qdf"},
      {{"--dry-run", kQueue, "--all", "hold"}, ""},  // the folder first is taken as the action
      {{"--dry-run", "hold", kQueue, "--all"}, "hold\tA.QDF\twould move to " + kQueue + "\\Wait\\a.qdf"},
      {{"--dry-run", "--all", "--", "hold", kQueue}, "hold\tA.QDF\twould move to " + kQueue + "\\Wait\\a.qdf"},
      {{"--dry-run", "hold", "--all", "P:/Mercury/Queue"},
       "hold\tA.QDF\twould move to P:\\Mercury\\Queue\\Wait\\a.qdf"},
      {{"--dry-run", "hold", "--from=spam", kQueue}, "hold\tA.QDF\twould move to " + kQueue + "\\Wait\\a.qdf"},
      {{"--dry-run", "hold", "--names=" + NamesFile("B.QDF\n"), kQueue},
       "hold\tB.QDF\twould move to " + kQueue + "\\Wait\\b.qdf"},
  };
  const std::vector<std::string> queue = Files("Mercury/Queue");
  // Every form is a dry run, so the queue snapshot must hold after the loop. An empty firstLine
  // marks a case that must exit 2. Options may come before or after the action, -- ends option
  // reading, and forward slashes are taken in the folder.
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    const scan_test::RunResult r = RunTool(kBin, c.args, drive_.Root());
    if (c.firstLine.empty()) {
      EXPECT_EQ(r.exitCode, 2);
      continue;
    }
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(r.out.empty()) << r.err;
    EXPECT_EQ(scan_test::Lines(r.out)[0], c.firstLine);
  }
  EXPECT_EQ(Files("Mercury/Queue"), queue);
  // The native path of the folder: what sorvane-list takes, this takes too.
  const scan_test::RunResult native = Queue({"hold", "--from", "ok\\.example"},
                                            drive_.Native("Mercury/Queue"));
  // B is the only ok.example job, so it is the one held.
  EXPECT_EQ(native.exitCode, 0) << native.err;
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/Wait/b.qdf"));
}

TEST_F(SorvaneQueue, AValueWhereNoneGoesIsAUsageError) {
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"hold", "--all=x", kQueue}, "--all"},
      {{"hold", "--all", "--dry-run=no", kQueue}, "--dry-run"},
      {{"hold", "--names", NamesFile("A.QDF\n"), "--null=1", kQueue}, "--null"},
      {{"hold", "--all", "--null", kQueue}, "--null"},
      {{"--", "--all", "hold", kQueue}, "--all"},
      {{"hold", "--all", "--", kQueue, "--dry-run"}, "--dry-run"},
  };
  const std::vector<std::string> queue = Files("Mercury/Queue");
  // Flags that take no value refuse one given with =. --null without --names is refused. Words
  // after -- are not read as options, so --all and --dry-run placed there are refused by name.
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
  // P: maps to the test drive's root, and the error names the native path it gives. A folder that
  // cannot be listed is a run failure, exit 1, not a usage error.
  const scan_test::RunResult r = Queue({"hold", "--all"}, "P:\\Nowhere\\Queue");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(drive_.Native("Nowhere/Queue")), std::string::npos) << r.err;
}

}  // namespace
