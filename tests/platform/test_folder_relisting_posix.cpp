// A folder that has changed since its listing is listed again for a missing
// name only once the old listing has answered its share of missing names;
// until then a name the server wrote in capitals is still found.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/folder_cache.h"
#include "platform/paths.h"
#include "temp_drive.h"

namespace {

namespace p = sorvane::platform;

class FolderRelisting : public ::testing::Test {
 protected:
  void SetUp() override { drive_.MakeDir("q"); }
  void Touch(const std::string& name) const { std::ofstream(root_ + "/q/" + name) << "x"; }
  // Gives the folder a time stamp of its own, whatever the clock's grain.
  void Stamp(long seconds) const {
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (root_ + "/q").c_str(), times, 0), 0);
  }
  std::uint64_t Listings() const { return p::internal::FolderListingsRead(); }

  support::TempDrive drive_{'P'};
  const std::string root_ = drive_.Root();
};

TEST_F(FolderRelisting, OldListingAnswersItsShareThenTheFolderIsListedAgain) {
  constexpr int kNames = 64;
  for (int i = 0; i < kNames; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "J%02d.QDF", i);
    Touch(name);
  }
  Stamp(1000);
  const std::uint64_t start = Listings();
  ASSERT_EQ(p::NativePath("P:\\q\\j00.qcf"), root_ + "/q/j00.qcf");  // lists q
  ASSERT_EQ(Listings(), start + 1);

  // Since the listing: one file in capitals, one in mixed letters.
  Touch("NEW.QCF");
  Touch("Mix.Qcf");
  Stamp(2000);
  const std::size_t share = kNames / p::internal::kNamesPerListedMiss;
  ASSERT_GE(share, 2u);

  // Capitals: the first match in byte order, found without a listing.
  EXPECT_EQ(p::NativePath("P:\\q\\new.qcf"), root_ + "/q/NEW.QCF");
  // Mixed letters: the old listing answers until it has answered its share.
  for (std::size_t miss = 1; miss < share; ++miss)
    EXPECT_EQ(p::NativePath("P:\\q\\mix.qcf"), root_ + "/q/mix.qcf") << miss;
  EXPECT_EQ(Listings(), start + 1);
  // Then the folder is listed again, once, and the name found.
  EXPECT_EQ(p::NativePath("P:\\q\\mix.qcf"), root_ + "/q/Mix.Qcf");
  EXPECT_EQ(p::NativePath("P:\\q\\MIX.qcf"), root_ + "/q/Mix.Qcf");
  EXPECT_EQ(Listings(), start + 2);
}

// A small folder's share is nothing: every change is seen at once.
TEST_F(FolderRelisting, SmallFolderIsListedAgainAtEveryChange) {
  Touch("A.QDF");
  Stamp(1000);
  EXPECT_EQ(p::NativePath("P:\\q\\b.qcf"), root_ + "/q/b.qcf");
  Touch("B.Qcf");
  Stamp(2000);
  EXPECT_EQ(p::NativePath("P:\\q\\b.qcf"), root_ + "/q/B.Qcf");
}

}  // namespace
