// A folder named with letters past ASCII reaches the tools as typed and
// comes back in their messages as UTF-8, on Windows too, where the file
// calls take such a name in the ANSI code page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record_readers.h"
#include "scan_fixtures.h"

namespace {

using scan_test::RunTool;
using scan_test::TempDrive;

TEST(ToolMessages, AFolderNamePastAsciiIsWrittenAsTyped) {
  TempDrive drive('Q');
  drive.Write("Mercury/Queue/A.QDF", "Subject: a\r\n\r\n");
  const std::string donnees = "Donn\xC3\xA9" "es";  // "Données"
  const struct {
    std::string program;
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {SORVANE_QUEUE_BIN, {"hold", "--all", "Q:\\" + donnees},
       "\"Q:\\" + donnees + "\" is not a queue folder"},
      {SORVANE_LIST_BIN, {"Q:\\Mercury\\" + donnees}, "cannot list the queue folder "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const scan_test::RunResult r = RunTool(c.program, c.args, drive.Root());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(donnees), std::string::npos) << r.err;
    EXPECT_TRUE(support::IsStrictUtf8(r.err)) << r.err;
  }
}

}  // namespace
