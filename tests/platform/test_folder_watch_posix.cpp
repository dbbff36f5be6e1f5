// The inotify watch losing its folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/folder_watch.h"
#include "temp_drive.h"

namespace {

using sorvane::platform::FolderWatch;

// A folder removed and made again is a new folder that the old watch does
// not see: from then on every call is a change, so the caller lists it.
TEST(FolderWatchPosixTest, AFolderRemovedAndMadeAgainIsListedEveryTime) {
  support::TempDrive drive('W');
  drive.MakeDir("Queue");
  const std::unique_ptr<FolderWatch> watch = FolderWatch::Open("W:\\Queue");
  ASSERT_TRUE(watch->Notifies());
  EXPECT_TRUE(watch->Changed());
  EXPECT_FALSE(watch->Changed());
  std::filesystem::remove(drive.Native("Queue"));
  drive.MakeDir("Queue");
  EXPECT_TRUE(watch->Changed());
  EXPECT_FALSE(watch->Notifies());
  EXPECT_TRUE(watch->Changed());
  EXPECT_TRUE(watch->Changed());
}

}  // namespace
