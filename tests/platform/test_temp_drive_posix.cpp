// The temporary drive on POSIX: its drive variable comes back as it was,
// and a tree the test locked is removed all the same.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "environment.h"
#include "platform/paths.h"
#include "temp_drive.h"

namespace {

using support::SetVariable;
using support::Variable;

// The parameter is the value SORVANE_DRIVE_K holds before the drive exists (nullopt: unset);
// TearDown clears it whatever the test did.
class TempDriveVariable : public ::testing::TestWithParam<std::optional<std::string>> {
 protected:
  void TearDown() override { SetVariable("SORVANE_DRIVE_K", std::nullopt); }
};

TEST_P(TempDriveVariable, PointsAtTheDriveThenComesBack) {
  SetVariable("SORVANE_DRIVE_K", GetParam());
  std::string root;
  {
    // While it lives, the drive points SORVANE_DRIVE_K at its root.
    const support::TempDrive drive('K');
    root = drive.Root();
    EXPECT_EQ(Variable("SORVANE_DRIVE_K"), root);
    drive.Write("Queue/A.QDF", "x");
    // NativePath must find the file written as "Queue/A.QDF" from a drive path given in other
    // letter case.
    EXPECT_EQ(sorvane::platform::NativePath("K:\\queue\\a.qdf"), root + "/Queue/A.QDF");
  }
  // Once the drive ends, the variable is back to its earlier value or absence and the root folder
  // is gone.
  EXPECT_EQ(Variable("SORVANE_DRIVE_K"), GetParam());
  EXPECT_FALSE(std::filesystem::exists(root));
}

INSTANTIATE_TEST_SUITE_P(Before, TempDriveVariable,
                         ::testing::Values(std::nullopt, std::optional<std::string>("/srv/k")),
                         [](const auto& info) { return info.param ? "Set" : "Unset"; });

TEST(TempDriveRemoval, LockedFoldersGoToo) {
  if (::geteuid() == 0) GTEST_SKIP() << "root removes folders whatever their mode";
  std::string root;
  {
    const support::TempDrive drive;
    root = drive.Root();
    drive.Write("a/b/c.qdf", "x");
    drive.Write("a/d.qdf", "y");
    // Mode 0 on a/b and read and execute only on a; removal must still clear every file and folder
    // beneath them.
    ASSERT_EQ(::chmod(drive.Native("a/b").c_str(), 0), 0);
    ASSERT_EQ(::chmod(drive.Native("a").c_str(), 0500), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(TempDriveParent, MadeUnderTheFolderGiven) {
  const support::TempDrive parent;
  // Made with 0 and the parent's root, the drive's root lies directly in that folder; it ends
  // before the parent, as locals end in reverse order.
  const support::TempDrive drive(0, parent.Root());
  EXPECT_EQ(std::filesystem::path(drive.Root()).parent_path(), parent.Root());
}

}  // namespace
