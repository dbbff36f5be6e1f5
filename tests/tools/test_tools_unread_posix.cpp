// A data file that cannot be read makes the listing incomplete: both tools
// name it on stderr with the system's reason, and sorvane-list's exit
// status says so (sorvane-queue when its selection reads the jobs). The unreadable file is a link to a write-only sysfs
// attribute, which even root cannot read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "scan_fixtures.h"

namespace {

constexpr char kWriteOnly[] = "/sys/bus/pci/rescan";

TEST(ToolsUnread, AnUnreadableDataFileIsNamedAndTheListingIncomplete) {
  if (::access(kWriteOnly, F_OK) != 0 || scan_test::ReadAll(kWriteOnly) != "")
    GTEST_SKIP() << kWriteOnly << " is not a file that cannot be read here";
  scan_test::TempDrive drive('Q');
  drive.Write("Mercury/Queue/A.QDF", "Subject: a\r\n\r\n");
  std::filesystem::create_symlink(kWriteOnly, drive.Native("Mercury/Queue/R.QDF"));
  const std::string q = "Q:\\Mercury\\Queue";

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--count", q}, std::vector<std::string>{"--names", q},
        std::vector<std::string>{"--format", "json", q}, std::vector<std::string>{q}}) {
    SCOPED_TRACE(args[0]);
    const scan_test::RunResult r = scan_test::RunTool(SORVANE_LIST_BIN, args, drive.Root());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("sorvane-list: cannot read R.QDF: "), std::string::npos) << r.err;
    EXPECT_NE(r.out, "");  // the listing is printed all the same
  }
  // A selection by header reads every job and names the one it could not;
  // --all needs no header and opens no job file.
  const scan_test::RunResult queue = scan_test::RunTool(
      SORVANE_QUEUE_BIN, {"hold", "--subject", "a", "--dry-run", q}, drive.Root());
  EXPECT_NE(queue.err.find("sorvane-queue: cannot read R.QDF: "), std::string::npos) << queue.err;
  EXPECT_EQ(queue.out.find("R.QDF"), std::string::npos) << queue.out;
  const scan_test::RunResult all = scan_test::RunTool(
      SORVANE_QUEUE_BIN, {"hold", "--all", "--dry-run", q}, drive.Root());
  EXPECT_EQ(all.err.find("cannot read"), std::string::npos) << all.err;
  EXPECT_NE(all.out.find("hold\tR.QDF\t"), std::string::npos) << all.out;
}

}  // namespace
