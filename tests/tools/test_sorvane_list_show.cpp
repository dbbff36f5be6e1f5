// sorvane-list --show, run as a program: each named job's story in the
// order given, its JSON line, the log folders the settings give, a name not
// in the folder, the usage errors, and a hostile control file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/job_story.h"
#include "batch/log_search.h"
#include "crlf_lines.h"
#include "json_tree.h"
#include "platform/file_services.h"
#include "scan_fixtures.h"
#include "site_settings.h"

namespace {

namespace b = sorvane::batch;
using scan_test::RunTool;
using scan_test::TempDrive;
using support::Crlf;

const std::string kBin = SORVANE_LIST_BIN;

// Jobs A and B on drive P (or `letter`): A as the server leaves it, with an
// encoded subject, a control file holding an unprintable byte, its QIF
// file, and log lines naming it, its QIF file and a longer name that is
// another job's. A user settings file of the test's own (empty unless
// written), so that the site's own never reaches the run.
class ListShow : public ::testing::Test {
 protected:
  ListShow() {
    drive_.Write("Mercury/Queue/MO0A1B2C.QDF",
                 Crlf({"From: alice@example.com", "Subject: =?utf-8?B?Q2Fmw6k=?= au lait",
                       "Message-ID: <abc123@example.com>", "", "Hello"}));
    drive_.Write("Mercury/Queue/MO0A1B2C.QCF",
                 Crlf({"000000000000000000 12 \x01x", "DI: QF0A1B2C.QIF"}));
    drive_.Write("Mercury/Queue/QF0A1B2C.QIF", Crlf({"qif line"}));
    drive_.Write("Mercury/Queue/MO0A1B2D.QDF", Crlf({"Subject: second", "", "b"}));
    drive_.Write("Mercury/Logs/Mercury_C/MC261214.LOG",
                 Crlf({"06:00 MO0A1B2C accepted", "06:01 MO0A1B2CD other job",
                       "06:02 MO0A1B2D accepted"}));
  }

  scan_test::RunResult List(const std::vector<std::string>& args) const {
    return RunTool(kBin, args, drive_.Root());
  }

  TempDrive drive_{'P'};
  support::UserSettingsFile settings_{""};
};

// The story the library tells of `path` with the default log folders of
// drive P's server: what the tool is to print.
std::string StoryOf(const std::string& path) {
  sorvane::platform::FileServices& files = sorvane::platform::RealFileServices();
  b::LogIndex index(files);
  return b::StoryText(b::ReadJobStory(
      files, path, &index, {"P:\\Mercury\\Logs\\Mercury_C", "P:\\Mercury\\Logs\\Mercury_E"}));
}

TEST_F(ListShow, PrintsEachStoryInTheOrderGiven) {
  const scan_test::RunResult r = List({"--show", "MO0A1B2D.QDF", "MO0A1B2C.QDF"});

  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, StoryOf("P:\\Mercury\\Queue\\MO0A1B2D.QDF") + "\n" +
                       StoryOf("P:\\Mercury\\Queue\\MO0A1B2C.QDF") + "\n");
  // What a person reads there, word for word.
  const std::size_t a = r.out.find("== Job MO0A1B2C.QDF (P:\\Mercury\\Queue\\MO0A1B2C.QDF)\n");
  ASSERT_NE(a, std::string::npos) << r.out;
  EXPECT_LT(r.out.find("== Job MO0A1B2D.QDF"), a);
  for (const std::string line : {
           "Subject: Caf\xC3\xA9 au lait\n",
           "    1  000000000000000000 12 \\x01x\n"
           "       ^ Sorvane reads re 12 (the number at position 20)\n",
           "    2  DI: QF0A1B2C.QIF\n"
           "       ^ Sorvane reads the QIF name QF0A1B2C.QIF\n",
           "== QIF file P:\\Mercury\\Queue\\QF0A1B2C.QIF (10 bytes)\n    1  qif line\n",
           "== Log lines naming MO0A1B2C, QF0A1B2C.QIF, abc123@example.com (newest first)\n"
           "P:\\Mercury\\Logs\\Mercury_C\\MC261214.LOG:1: 06:00 MO0A1B2C accepted\n",
       })
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  EXPECT_EQ(r.out.find("MO0A1B2CD"), std::string::npos) << r.out;
}

TEST_F(ListShow, JsonIsOneObjectPerJobThatReadsBackTheBytes) {
  const scan_test::RunResult r =
      List({"--show", "MO0A1B2C.QDF", "--show=MO0A1B2D.QDF", "--format", "json",
            "P:\\Mercury\\Queue"});

  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = scan_test::Lines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  const std::optional<support::JsonValue> a = support::ReadJson(lines[0]);
  const std::optional<support::JsonValue> d = support::ReadJson(lines[1]);
  ASSERT_TRUE(a && d) << r.out;
  EXPECT_EQ((*a)["file"].text, "MO0A1B2C.QDF");
  EXPECT_EQ((*d)["file"].text, "MO0A1B2D.QDF");
  EXPECT_NE((*a)["message"].text.find("Subject: Caf\xC3\xA9 au lait\n"), std::string::npos);
  const support::JsonValue& first = (*a)["control"]["lines"].items.at(0);
  EXPECT_EQ(b::UnescapeStory(first["text"].text), "000000000000000000 12 \x01x");
  EXPECT_EQ(first["re"].Integer(), 12);
  const std::vector<support::JsonValue>& hits = (*a)["logs"]["hits"].items;
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["text"].text, "06:00 MO0A1B2C accepted");
  EXPECT_EQ(hits[0]["line"].Integer(), 1);
  EXPECT_EQ((*d)["logs"]["hits"].items.at(0)["line"].Integer(), 3);
}

// As elsewhere in the tool: the name is told on stderr, the exit status is
// 1, and the other names are still shown.
TEST_F(ListShow, ANameNotInTheFolderIsToldAndTheOthersShown) {
  const scan_test::RunResult r = List({"--show", "MO0A1B2C.QDF", "NOPE.QDF", "MO0A1B2D.QDF"});

  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "sorvane-list: NOPE.QDF is not in P:\\Mercury\\Queue\n");
  EXPECT_NE(r.out.find("== Job MO0A1B2C.QDF"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("== Job MO0A1B2D.QDF"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("NOPE"), std::string::npos) << r.out;
}

TEST_F(ListShow, LooksInTheLogFoldersTheSettingsGive) {
  drive_.Write("Mercury/Logs/Other/OTHER.LOG", Crlf({"07:00 MO0A1B2C held"}));
  settings_.Write("[Logs]\nFolders = Logs\\Other\n");

  const scan_test::RunResult r = List({"--show", "MO0A1B2C.QDF"});

  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("P:\\Mercury\\Logs\\Other\\OTHER.LOG:1: 07:00 MO0A1B2C held\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Mercury_C"), std::string::npos) << r.out;
}

TEST_F(ListShow, UsageErrors) {
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"--show"}, "--show needs a data file name"},
      {{"--show", "--names"}, "--show: \"--names\" is an option"},
      {{"--show", "MO0A1B2C"}, "--show: \"MO0A1B2C\" is no data file name"},
      {{"--show=..\\MO0A1B2C.QDF"}, "--show: \"..\\MO0A1B2C.QDF\" is no data file name"},
      {{"--show", "MO0A1B2C.QDF", "Queue"}, "--show: \"Queue\" is no data file name"},
      {{"--show", "MO0A1B2C.QDF", "--subject", "x"}, "--show takes no selection"},
      {{"--show", "MO0A1B2C.QDF", "--format", "csv"}, "--show goes with --format json only"},
      {{"--count", "--show", "MO0A1B2C.QDF"}, "--show cannot be combined with"},
      {{"--show", "MO0A1B2C.QDF", "--servers"}, "--show does not go with --servers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.said);
    const scan_test::RunResult r = List(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("sorvane-list: " + c.said, 0), 0u) << r.err;
  }
}

// Megabytes on one line, NUL bytes and a hundred thousand lines: the story
// stays small and holds no raw control byte.
TEST_F(ListShow, AHostileControlFileStaysBounded) {
  std::string control = std::string(4 * 1024 * 1024, '\0') + "\r\n";
  for (int i = 0; i < 120000; ++i) control += "line " + std::to_string(i) + "\r\n";
  drive_.Write("Mercury/Queue/MO0A1B2C.QCF", control);

  const scan_test::RunResult r = List({"--show", "MO0A1B2C.QDF"});

  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_LT(r.out.size(), 64u * 1024u);
  EXPECT_EQ(r.out.find('\0'), std::string::npos);
  EXPECT_NE(r.out.find("    1  \\x00\\x00\\x00"), std::string::npos);
  EXPECT_NE(r.out.find("[... 100000+ more lines]\n"), std::string::npos) << r.out;
}

}  // namespace
