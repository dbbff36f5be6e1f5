// sorvane-list --ascii run as a program: every byte out below 0x80 in each
// output it goes with, the escapes as documented, the same output as before
// without it, and a usage error where some text would pass unescaped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record_readers.h"
#include "scan_fixtures.h"

namespace {

using scan_test::RunTool;
using scan_test::TempDrive;

const std::string kBin = SORVANE_LIST_BIN;
const std::string kQueue = "Q:\\Mercury\\Queue";

bool AllAscii(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// A subject in UTF-8 (a letter past the BMP too, and a '\' that looks like
// an escape) and one in Windows-1252.
class ListAscii : public ::testing::Test {
 protected:
  ListAscii() : drive_('Q') {
    drive_.Write("Mercury/Queue/A.QDF",
                 "Subject: M\xC3\xA4rz \xF0\x9F\x98\x80 C:\\x{41}\r\n\r\nbody\r\n");
    drive_.Write("Mercury/Queue/B.QDF", "Subject: caf\xE9\r\n\r\n");
  }
  scan_test::RunResult List(std::vector<std::string> args) {
    args.push_back(kQueue);
    return RunTool(kBin, args, drive_.Root());
  }
  // The subject cells of the jobs, in listing order.
  std::vector<std::string> Subjects(std::vector<std::string> args, std::size_t column,
                                    std::size_t skip) {
    const scan_test::RunResult r = List(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(AllAscii(r.out)) << r.out;
    std::vector<std::string> cells;
    const std::vector<std::string> lines = scan_test::Lines(r.out);
    for (std::size_t i = skip; i < lines.size() && lines[i][0] != '#'; ++i) {
      const std::vector<std::string> fields = support::Split(lines[i], '\t');
      cells.push_back(column < fields.size() ? fields[column] : "(missing)");
    }
    return cells;
  }
  TempDrive drive_;
};

TEST_F(ListAscii, GridAndTsvUseTheTextEscapes) {
  const std::string a = "M\\u{00E4}rz \\u{1F600} C:\\\\x{41}";
  // The grid shows the header as stored: the Windows-1252 byte stays a byte.
  EXPECT_EQ(Subjects({"--ascii"}, 6, 1), (std::vector<std::string>{a, "caf\\x{E9}"}));
  // Records decode it first.
  EXPECT_EQ(Subjects({"--ascii", "--format", "tsv"}, 6, 1),
            (std::vector<std::string>{a, "caf\\u{00E9}"}));
  EXPECT_EQ(Subjects({"--ascii", "--raw", "--format", "tsv"}, 6, 1),
            (std::vector<std::string>{a, "caf\\x{E9}"}));
}

TEST_F(ListAscii, JsonUsesUnicodeEscapesAndSurrogatesForBytes) {
  const scan_test::RunResult r = List({"--ascii", "--raw", "--format", "json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(AllAscii(r.out)) << r.out;
  EXPECT_NE(r.out.find(R"("subject":"M\u00e4rz \ud83d\ude00 C:\\x{41}")"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(R"("subject":"caf\udce9")"), std::string::npos) << r.out;
}

TEST_F(ListAscii, SpreadsheetHasNoByteOrderMarkAndCsvStillReads) {
  for (const char* format : {"csv", "spreadsheet"}) {
    SCOPED_TRACE(format);
    const scan_test::RunResult r = List({"--ascii", "--format", format});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(AllAscii(r.out)) << r.out;
    const auto records = support::ReadCsv(r.out);
    ASSERT_TRUE(records.has_value()) << r.out;
    ASSERT_EQ(records->size(), 3u);
    EXPECT_EQ((*records)[0][0], "file");
    EXPECT_EQ((*records)[1][6], "M\\u{00E4}rz \\u{1F600} C:\\\\x{41}");
  }
}

TEST_F(ListAscii, WithoutItTheOutputIsUnchanged) {
  const scan_test::RunResult r = List({"--format", "tsv"});
  EXPECT_NE(r.out.find("M\xC3\xA4rz \xF0\x9F\x98\x80 C:\\x{41}\t"), std::string::npos) << r.out;
  const scan_test::RunResult bom = List({"--format", "spreadsheet"});
  EXPECT_EQ(bom.out.rfind("\xEF\xBB\xBF", 0), 0u);
}

TEST_F(ListAscii, RefusedWhereTextWouldPassUnescaped) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--ascii", "--names"}, {"--ascii", "--summary"}, {"--ascii", "--count"},
           {"--ascii", "--check"}, {"--ascii", "--show", "A.QDF"}}) {
    SCOPED_TRACE(args[1]);
    const scan_test::RunResult r = List(args);
    EXPECT_EQ(r.exitCode, args[1] == "--check" ? 3 : 2);
    EXPECT_NE(r.err.find("--ascii goes with"), std::string::npos) << r.err;
    if (args[1] != "--check") {
      EXPECT_EQ(r.out, "");
    }
  }
  const scan_test::RunResult summary = List({"--ascii", "--summary", "--format", "json"});
  EXPECT_EQ(summary.exitCode, 0) << summary.err;
}

}  // namespace
