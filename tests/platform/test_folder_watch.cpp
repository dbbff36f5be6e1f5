// The folder watch on a real folder of this system.
#include "platform/folder_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "temp_drive.h"

namespace {

namespace fs = std::filesystem;
using sorvane::platform::FolderWatch;

constexpr char kFolder[] = "T:\\Queue";

// A notification may reach the watch a little after the call that made it
// (Wine passes it through its server): asks for up to two seconds.
bool ChangedWithin(FolderWatch& watch) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end) {
    if (watch.Changed()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Takes every notification still on its way, so that the next call tells
// only of what happens after this.
void Settle(FolderWatch& watch) {
  for (int quiet = 0; quiet < 10;) {
    quiet = watch.Changed() ? 0 : quiet + 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

class FolderWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_.MakeDir("Queue");
    drive_.Write("Queue\\OLD.QDF", "old job\n");
    drive_.MakeDir("Other");
    drive_.Write("Other\\AWAY.QDF", "elsewhere\n");
  }

  std::string Native(const char* relative) const { return drive_.Native(relative); }

  support::TempDrive drive_{'T'};
};

TEST_F(FolderWatchTest, FirstCallIsAChangeThenQuietUntilSomethingHappens) {
  const std::unique_ptr<FolderWatch> watch = FolderWatch::Open(kFolder);
  ASSERT_NE(watch, nullptr);
  ASSERT_TRUE(watch->Notifies());
  EXPECT_TRUE(watch->Changed());
  Settle(*watch);
  EXPECT_FALSE(watch->Changed());
  EXPECT_FALSE(watch->Changed());
  EXPECT_TRUE(watch->Notifies());
}

class FolderWatchChangeTest : public FolderWatchTest,
                              public ::testing::WithParamInterface<const char*> {};

// Each way a job comes and goes is noticed once, then the watch is quiet.
TEST_P(FolderWatchChangeTest, IsNoticedOnce) {
  const std::unique_ptr<FolderWatch> watch = FolderWatch::Open(kFolder);
  ASSERT_TRUE(watch->Notifies());
  Settle(*watch);
  ASSERT_FALSE(watch->Changed());

  const std::string change = GetParam();
  if (change == "create") {
    drive_.Write("Queue\\NEW.QDF", "new job\n");
  } else if (change == "delete") {
    fs::remove(Native("Queue/OLD.QDF"));
  } else if (change == "rename within") {
    fs::rename(Native("Queue/OLD.QDF"), Native("Queue/OLD.QDX"));
  } else if (change == "move in") {
    fs::rename(Native("Other/AWAY.QDF"), Native("Queue/AWAY.QDF"));
  } else if (change == "move out") {
    fs::rename(Native("Queue/OLD.QDF"), Native("Other/OLD.QDF"));
  } else if (change == "rewrite") {
    drive_.Write("Queue\\OLD.QDF", "old job, longer now\n");
  } else {
    FAIL() << "unknown change " << change;
  }
  EXPECT_TRUE(ChangedWithin(*watch)) << change;
  Settle(*watch);
  EXPECT_FALSE(watch->Changed()) << change;
  EXPECT_TRUE(watch->Notifies()) << change;
}

INSTANTIATE_TEST_SUITE_P(Changes, FolderWatchChangeTest,
                         ::testing::Values("create", "delete", "rename within", "move in",
                                           "move out", "rewrite"));

TEST_F(FolderWatchTest, ChangesInAnotherFolderAreNotNoticed) {
  const std::unique_ptr<FolderWatch> watch = FolderWatch::Open(kFolder);
  Settle(*watch);
  drive_.Write("Other\\MORE.QDF", "not ours\n");
  fs::remove(Native("Other/AWAY.QDF"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(watch->Changed());
}

TEST_F(FolderWatchTest, ManyChangesBeforeOneCallAreOneChange) {
  const std::unique_ptr<FolderWatch> watch = FolderWatch::Open(kFolder);
  Settle(*watch);
  // More events than one read of the queue takes.
  for (int i = 0; i < 2000; ++i) drive_.Write("Queue\\J" + std::to_string(i) + ".QDF", "x");
  EXPECT_TRUE(ChangedWithin(*watch));
  Settle(*watch);
  EXPECT_FALSE(watch->Changed());
}

TEST_F(FolderWatchTest, AMissingFolderIsListedEveryTime) {
  const std::unique_ptr<FolderWatch> watch = FolderWatch::Open("T:\\NoSuchFolder");
  ASSERT_NE(watch, nullptr);
  EXPECT_FALSE(watch->Notifies());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(watch->Changed());
}

TEST_F(FolderWatchTest, AFileIsNoFolderToWatch) {
  const std::unique_ptr<FolderWatch> watch = FolderWatch::Open("T:\\Queue\\OLD.QDF");
  EXPECT_FALSE(watch->Notifies());
  EXPECT_TRUE(watch->Changed());
  EXPECT_TRUE(watch->Changed());
}

// The folder mapped as every other path: the drive letter and the letter
// case of the share.
TEST_F(FolderWatchTest, FolderNamedInOtherLettersIsWatched) {
  const std::unique_ptr<FolderWatch> watch = FolderWatch::Open("t:\\QUEUE");
  ASSERT_TRUE(watch->Notifies());
  Settle(*watch);
  drive_.Write("Queue\\NEW.QDF", "new job\n");
  EXPECT_TRUE(ChangedWithin(*watch));
}

TEST(PollingFolderWatchTest, EveryCallIsAChange) {
  sorvane::platform::PollingFolderWatch watch;
  EXPECT_FALSE(watch.Notifies());
  EXPECT_TRUE(watch.Changed());
  EXPECT_TRUE(watch.Changed());
}

}  // namespace
