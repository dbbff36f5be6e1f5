// A tool's arguments reach it as the UTF-8 the user typed, whatever code
// page the system would hand a program: a pattern with a non-ASCII letter
// matches that letter, in a subject in UTF-8 or in Windows-1252.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scan_fixtures.h"

namespace {

using scan_test::RunTool;
using scan_test::TempDrive;

const std::string kBin = SORVANE_LIST_BIN;

// The names --names printed, sorted, after its "#folder" line.
std::vector<std::string> ListedNames(const std::string& out, const std::string& folder) {
  std::vector<std::string> lines = scan_test::Lines(out);
  if (lines.empty() || lines.front() != "#folder\t" + folder) return {"(no #folder line)"};
  lines.erase(lines.begin());
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(ToolArguments, NonAsciiPatternSelectsByTheDecodedLetter) {
  TempDrive drive('Q');
  drive.Write("Mercury/Queue/A.QDF", "Subject: M\xC3\xA4rz\r\n\r\n");  // UTF-8
  drive.Write("Mercury/Queue/B.QDF", "Subject: Marz\r\n\r\n");
  drive.Write("Mercury/Queue/C.QDF", "Subject: M\xE4rz\r\n\r\n");      // Windows-1252
  const std::string q = "Q:\\Mercury\\Queue";
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> names;
  } cases[] = {
      {{"--subject", "m\xC3\xA4rz"}, {"A.QDF", "C.QDF"}},
      {{"--subject=M\xC3\x84RZ"}, {"A.QDF", "C.QDF"}},  // "MÄRZ": case folded
      {{"--subject", "^M\xC3\xA4rz$"}, {"A.QDF", "C.QDF"}},
      {{"--subject", "^M.rz$"}, {"A.QDF", "B.QDF", "C.QDF"}},  // '.' is one letter
      {{"--not-subject", "\xC3\xA4"}, {"B.QDF"}},
      {{"--subject", "\xC3\xA0"}, {}},  // "à": a letter of its own
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    SCOPED_TRACE(args.back());
    args.insert(args.end(), {"--names", q});
    const scan_test::RunResult r = RunTool(kBin, args, drive.Root());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ListedNames(r.out, q), c.names);
  }
}

}  // namespace
