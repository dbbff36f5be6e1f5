// sorvane-list --ascii over a data file whose name is no UTF-8 (any bytes
// may name a file on Linux): the name comes out as escapes that give its
// bytes back.
#include <gtest/gtest.h>

#include <string>

#include "scan_fixtures.h"

namespace {

TEST(ListAsciiNames, ANameInAnyBytesIsEscapedByteForByte) {
  scan_test::TempDrive drive('Q');
  drive.Write("Mercury/Queue/\xE9t\xC3\xA9.QDF", "Subject: x\r\n\r\n");
  const struct {
    std::vector<std::string> args;
    std::string name;
  } cases[] = {
      {{"--ascii"}, "\t\\x{E9}t\\u{00E9}.QDF\t"},
      {{"--ascii", "--format", "tsv"}, "\n\\x{E9}t\\u{00E9}.QDF\t"},
      {{"--ascii", "--format", "json"}, R"("file":"\udce9t\u00e9.QDF")"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    SCOPED_TRACE(args.back());
    args.push_back("Q:\\Mercury\\Queue");
    const scan_test::RunResult r = scan_test::RunTool(SORVANE_LIST_BIN, args, drive.Root());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(c.name), std::string::npos) << r.out;
  }
}

}  // namespace
