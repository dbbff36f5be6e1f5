// A recycle folder on another volume than the queue: a recycle only
// renames, so the window's Delete touches no job and says why, before the
// first one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "platform/settings.h"
#include "site_settings.h"

namespace form_test {
namespace {

// The device of a native path.
dev_t DeviceOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

using RecycleVolume = FormTest;

TEST_F(RecycleVolume, ARecycleFolderOnAnotherVolumeTouchesNoJob) {
  support::TempDrive other('R', "/dev/shm");
  if (DeviceOf(other.Root()) == DeviceOf(drive.Root()))
    GTEST_SKIP() << "/dev/shm is on the queue's volume here";
  support::ScopedSettings settings(
      sorvane::platform::SettingsFromText("[Delete]\nRecycleFolder = R:\\Recycle\n"));
  WriteJob(drive, Job("JOB1"));
  WriteJob(drive, Job("JOB2"));
  Load();
  const std::vector<std::string> tree = support::Tree(drive);
  Select(grid, {1, 1, 2, 9});

  form.MnuPOPBDelete_Click();

  EXPECT_EQ(support::Tree(drive), tree);
  EXPECT_TRUE(files.renamed.empty());
  EXPECT_TRUE(files.deleted.empty());
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"JOB1.QDF", "JOB2.QDF"}));
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_NE(view.messages[0].find("another volume"), std::string::npos) << view.messages[0];
}

}  // namespace
}  // namespace form_test
