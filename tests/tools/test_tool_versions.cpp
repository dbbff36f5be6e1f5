// Every command-line tool answers --version alike: its name and version on
// stdout, nothing else, exit 0; and --help succeeds.
#include <gtest/gtest.h>

#include <string>

#include "scan_fixtures.h"

namespace {

// The --version output must be one line: the tool's name, a space, then at least one character
// before the only newline. --help must succeed and mention --version.
TEST(ToolVersions, EveryToolNamesItselfAndItsVersion) {
  scan_test::TempDrive drive;
  const struct {
    std::string bin;
    std::string name;
  } tools[] = {
      {SORVANE_LIST_BIN, "sorvane-list"},
      {SORVANE_QUEUE_BIN, "sorvane-queue"},
      {SORVANE_DEMO_BIN, "sorvane-demo"},
  };
  for (const auto& t : tools) {
    SCOPED_TRACE(t.name);
    const scan_test::RunResult version = scan_test::RunTool(t.bin, {"--version"}, drive.Root());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.err, "");
    // The name, a space, one character and the newline make the minimum. ASSERT stops here so that
    // substr and back() never run on a shorter output.
    ASSERT_GT(version.out.size(), t.name.size() + 2);
    EXPECT_EQ(version.out.substr(0, t.name.size() + 1), t.name + " ");
    EXPECT_EQ(version.out.back(), '\n');
    // The first newline is the last character, so there is exactly one line.
    EXPECT_EQ(version.out.find('\n'), version.out.size() - 1);
    const scan_test::RunResult help = scan_test::RunTool(t.bin, {"--help"}, drive.Root());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--version"), std::string::npos);
  }
}

}  // namespace
