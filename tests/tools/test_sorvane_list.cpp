// sorvane-list, run as a program: its exact output, options and exit codes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "scan_fixtures.h"

namespace {

using scan_test::RunTool;
using scan_test::TempDrive;

// Every test runs the built tool as a separate process through RunTool, passing the fixture
// drive's root along with the arguments, and compares its stdout, stderr and exit code.
const std::string kBin = SORVANE_LIST_BIN;
// The grid has ten tab-separated columns, each label followed by a space and a tab, so every row
// below has nine tabs; the first label holds non-ASCII bytes and is compared byte for byte.
const std::string kHeaderLine =
    "N\xC2\xB0 \tFile Name \tQIF \tRe \tSize: \tDate: \tSubject: \tFrom: \tTo: \tReturnPath: \n";
// An empty listing still prints the header, a placeholder row "001" with nine empty cells, and a
// counter line of unpadded zeros.
const std::string kEmptyGrid = kHeaderLine + "001\t\t\t\t\t\t\t\t\t\n#\t0\t0\t0\n";

// The empty Z.QDF gets no row, and the lowercase b.qdf is listed like an uppercase name.
TEST(SorvaneList, PrintsEveryRowWithEscapesThenTheCounters) {
  TempDrive drive('Q');
  // A lone LF belongs to its line; TAB and "\" stay as bytes in the cell.
  const std::string a =
      "From: Ann\\Bob <a@b.example>\r\n"
      "Subject: tab\there\nnext\r\n"
      "To: c@d.example\r\n"
      "\r\n"
      "body\r\n";
  // Its Date with +0200 is shown as 12:33:20, two hours earlier than written; A.QDF has no Date
  // header and shows ~1899/12/30 00:00:00.
  const std::string b = "Date: Mon, 12 May 2003 14:33:20 +0200\r\n\r\n";
  drive.Write("Mercury/Queue/A.QDF", a);
  // This control file fills A.QDF's QIF cell from its DI line and its Re cell with 5 from the
  // control line; b.qdf has no control file and shows an empty QIF and 0.
  drive.Write("Mercury/Queue/A.QCF", "JOB1 CONTROL LINE: 5 READY\r\nDI: QIF00001.QIF\r\n");
  drive.Write("Mercury/Queue/b.qdf", b);
  drive.Write("Mercury/Queue/Z.QDF", "");

  const scan_test::RunResult r = RunTool(kBin, {"Q:\\Mercury\\Queue"}, drive.Root());

  // In the expected text the TAB and the lone LF in the subject come out as a backslash followed
  // by t or n, and the backslash in From is doubled. Sizes are whole-file byte counts. The counter
  // line holds the job count, the summed size, and a third counter that is 1 here and 0 in the
  // next test, where there is no control file.
  const std::string expected =
      kHeaderLine +
      "1\tA.QDF\tQIF00001.QIF\t5\t" + std::to_string(a.size()) +
      "\t~1899/12/30 00:00:00\ttab\\there\\nnext\tAnn\\\\Bob <a@b.example>\tc@d.example\t\n" +
      "2\tb.qdf\t\t0\t" + std::to_string(b.size()) + "\t~2003/05/12 12:33:20\t\t\t\t\n" +
      "#\t 2\t  " + std::to_string(a.size() + b.size()) + "\t 1\n";
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
}

// With no folder argument the tool lists P:\Mercury\Queue.
TEST(SorvaneList, DefaultsToTheNormalQueueOnDriveP) {
  TempDrive drive('P');
  drive.Write("Mercury/Queue/ONE.QDF", "Subject: hello\r\n\r\n");

  const scan_test::RunResult r = RunTool(kBin, {}, drive.Root());

  ASSERT_EQ(r.exitCode, 0);
  const std::vector<std::string> lines = scan_test::Lines(r.out);
  // The output is the header, one row and the counter line.
  ASSERT_EQ(lines.size(), 3u);
  // 18 is the file's byte count: "Subject: hello" is 14 bytes, plus two CRLFs.
  EXPECT_EQ(lines[1], "1\tONE.QDF\t\t0\t18\t~1899/12/30 00:00:00\thello\t\t\t");
  EXPECT_EQ(lines[2], "#\t 1\t  18\t0");
}

// A folder that cannot be listed exits 1, still writes the empty grid, and names the native path
// before the reason.
TEST(SorvaneList, MissingFolderIsAnEmptyGridAndAnError) {
  TempDrive drive('Q');
  const scan_test::RunResult r = RunTool(kBin, {"Q:\\Mercury\\Nowhere"}, drive.Root());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kEmptyGrid);
  EXPECT_EQ(r.err.rfind("sorvane-list: cannot list the queue folder " +
                            drive.Native("Mercury/Nowhere") + ": ", 0),
            0u)
      << r.err;
}

TEST(SorvaneList, HelpGoesToStdoutAndSucceeds) {
  TempDrive drive;
  const scan_test::RunResult r = RunTool(kBin, {"--help"}, drive.Root());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind("usage: sorvane-list [OPTIONS] [QUEUE_FOLDER]\n", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");
}

// Each case is an unknown option, an option missing its value, a lone dash, a second folder, or an
// option given after the folder. In every case the error names the last argument, the usage
// follows it, and stdout stays empty.
TEST(SorvaneList, BadArgumentsPrintUsageToStderrAndExitTwo) {
  TempDrive drive('Q');
  drive.Write("Mercury/Queue/A.QDF", "Subject: x\r\n\r\n");
  const std::vector<std::vector<std::string>> cases = {
      {"-x"},
      {"--folder"},
      {"-"},
      {"Q:\\Mercury\\Queue", "Q:\\Mercury\\Queue"},
      {"Q:\\Mercury\\Queue", "--verbose"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
    const scan_test::RunResult r = RunTool(kBin, args, drive.Root());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    // What was wrong first, then the usage line.
    EXPECT_EQ(r.err.rfind("sorvane-list: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(args.back()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nusage: sorvane-list"), std::string::npos) << r.err;
  }
}

// The same options are tried in different orders and spellings, "--" ends the options, and the
// folder is given with backslashes, slashes and as a native path. Each run must give the same
// output as the reference runs.
TEST(SorvaneList, ArgumentsAreTakenTheSameWayInEveryForm) {
  TempDrive drive('Q');
  drive.Write("Mercury/Queue/A.QDF", "Subject: x\r\nTo: a@dead.example\r\n\r\n");
  drive.Write("Mercury/Queue/B.QDF", "Subject: y\r\nTo: b@ok.example\r\n\r\n");
  // Dated tomorrow, so that their age is 0 in every run of the summary,
  // however slowly the runs follow one another.
  for (const char* job : {"Mercury/Queue/A.QDF", "Mercury/Queue/B.QDF"})
    std::filesystem::last_write_time(drive.Native(job),
                                     std::filesystem::file_time_type::clock::now() +
                                         std::chrono::hours(24));
  const std::string q = "Q:\\Mercury\\Queue";
  // The reference summary and TSV outputs are taken first, so the cases can be compared with whole
  // outputs.
  const std::string summary = RunTool(kBin, {"--summary", "to", q}, drive.Root()).out;
  ASSERT_NE(summary.find("dead.example"), std::string::npos) << summary;
  const std::string tsv = RunTool(kBin, {"--format", "tsv", q}, drive.Root()).out;
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--count", q}, "2\n"},
      {{q, "--count"}, "2\n"},
      {{"--count", "--", q}, "2\n"},
      {{"--count", "Q:/Mercury/Queue"}, "2\n"},
      {{"--count", drive.Native("Mercury/Queue")}, "2\n"},
      {{"--count", "--to=dead", q}, "1\n"},
      {{"--format=tsv", q}, tsv},
      {{q, "--format", "tsv"}, tsv},
      {{"--summary=to", q}, summary},
      {{"--summary", q}, summary},
      {{q, "--summary"}, summary},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    const scan_test::RunResult r = RunTool(kBin, c.args, drive.Root());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

// A value given to an option that takes none, an unknown summary key, --null without --names, and
// --top followed by the folder each give exit 2 with nothing on stdout.
TEST(SorvaneList, AValueWhereNoneGoesOrAWrongOneIsAUsageError) {
  TempDrive drive('Q');
  drive.Write("Mercury/Queue/A.QDF", "Subject: x\r\n\r\n");
  const std::string q = "Q:\\Mercury\\Queue";
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"--count=1", q}, "--count"},
      {{"--names=x", q}, "--names"},
      {{"--names", "--null=yes", q}, "--null"},
      {{"--help=me"}, "--help"},
      {{"--version=2"}, "--version"},
      {{"--summary", "sender", q}, "sender"},
      {{"--summary=sender", q}, "sender"},
      {{"--summary", "sender"}, "sender"},
      {{"--null", q}, "--null"},
      {{"--top", q}, "--top"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    const scan_test::RunResult r = RunTool(kBin, c.args, drive.Root());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
  // After "--" an argument starting with '-' is the folder, not an option.
  const scan_test::RunResult dash = RunTool(kBin, {"--count", "--", "-odd"}, drive.Root());
  // Exit 1 rather than 2: the argument was read as a folder and failed to list, so it was not a
  // usage error.
  EXPECT_EQ(dash.exitCode, 1);
  EXPECT_NE(dash.err.find("cannot list the queue folder -odd"), std::string::npos) << dash.err;
}

TEST(SorvaneList, FailedWriteIsAnErrorNotSuccess) {
  TempDrive drive('Q');
  drive.Write("Mercury/Queue/A.QDF", "Subject: x\r\n\r\n");
  // Stdout goes to /dev/full, where every write fails, so the tool must report the failure instead
  // of exiting 0.
  const scan_test::RunResult r = RunTool(kBin, {"Q:\\Mercury\\Queue"}, drive.Root(), "/dev/full");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err, "");
}

}  // namespace
