// sorvane-list --check over a data file that cannot be read: POSIX only, as
// the unreadable file is a link to a sysfs attribute.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "queue_files.h"
#include "scan_fixtures.h"

namespace {

using support::QueueDrive;

// Unreadable data file: a link to a write-only sysfs attribute, which even
// root cannot read.
TEST(SorvaneListCheck, AnUnreadDataFileIsAtLeastAWarning) {
  constexpr char kWriteOnly[] = "/sys/bus/pci/rescan";
  std::error_code ec;
  if (!std::filesystem::exists(kWriteOnly, ec) || scan_test::ReadAll(kWriteOnly) != "")
    GTEST_SKIP() << kWriteOnly << " is not a file that cannot be read here";
  QueueDrive drive;
  drive.Write(support::Job("J1"));
  std::filesystem::create_symlink(kWriteOnly, drive.Native("Mercury\\Queue\\R.QDF"));
  const struct {
    std::vector<std::string> limits;
    int status;
  } cases[] = {{{}, 1}, {{"--crit-count", "1"}, 2}};
  for (const auto& c : cases) {
    std::vector<std::string> args{"--check"};
    args.insert(args.end(), c.limits.begin(), c.limits.end());
    args.push_back(QueueDrive::kQueue);
    SCOPED_TRACE(c.limits.empty() ? "no limit" : c.limits.front());
    const scan_test::RunResult r = scan_test::RunTool(SORVANE_LIST_BIN, args, drive.Root());
    EXPECT_EQ(r.exitCode, c.status) << r.out;
    EXPECT_NE(r.out.find(" - 2 jobs, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", 1 data file not read | jobs=2;"), std::string::npos) << r.out;
  }
}

}  // namespace
