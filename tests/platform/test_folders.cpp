#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_services.h"
#include "temp_drive.h"

namespace {

using sorvane::platform::MakeFolders;
using sorvane::platform::RemoveEmptyFolder;

#ifdef _WIN32
constexpr int kNotEmpty = 145;  // ERROR_DIR_NOT_EMPTY
#else
constexpr int kNotEmpty = ENOTEMPTY;
#endif

class FoldersTest : public ::testing::Test {
 protected:
  bool IsFolder(const std::string& path) {
    sorvane::platform::PathFacts facts;
    return sorvane::platform::RealFileServices().StatPath(path, facts) && facts.folder;
  }

  support::TempDrive drive_{'T'};
};

TEST_F(FoldersTest, MakesEveryMissingFolderAndAcceptsOnesThere) {
  int error = -1;
  ASSERT_TRUE(MakeFolders("T:\\Recycle\\2024-05-01\\Queue", &error));
  EXPECT_TRUE(IsFolder("T:\\Recycle\\2024-05-01\\Queue"));
  // There already, also written with a trailing separator or in other
  // letters (the folder is found, not made twice).
  EXPECT_TRUE(MakeFolders("T:\\Recycle\\2024-05-01\\Queue", &error));
  EXPECT_TRUE(MakeFolders("T:\\recycle\\", &error));
  EXPECT_TRUE(MakeFolders("T:\\RECYCLE\\2024-05-01\\Queue\\Deeper", &error));
  EXPECT_TRUE(IsFolder("T:\\Recycle\\2024-05-01\\Queue\\Deeper"));
  std::vector<sorvane::platform::DirEntry> top;
  ASSERT_TRUE(sorvane::platform::RealFileServices().List("T:\\", "*", top));
  ASSERT_EQ(top.size(), 1u) << "made again in other letters";
  EXPECT_EQ(top[0].name, "Recycle");
  EXPECT_EQ(error, -1) << "error set on success";
}

// Several threads making one tree at once all succeed: a folder made by
// another between the look and the make is a folder there.
TEST_F(FoldersTest, MakingOneTreeAtOnceSucceedsEverywhere) {
  for (int round = 0; round < 20; ++round) {
    const std::string path = "T:\\Race" + std::to_string(round) + "\\a\\b\\c\\d";
    std::vector<int> made(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&, t] { made[t] = MakeFolders(path, nullptr) ? 1 : 0; });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(made, (std::vector<int>{1, 1, 1, 1})) << path;
  }
}

struct BlockedCase {
  const char* name;
  const char* path;
};

class MakeFoldersBlocked : public FoldersTest,
                           public ::testing::WithParamInterface<BlockedCase> {};

// A file holding the name of the folder, or of one above it: false with an
// error code, the file untouched.
TEST_P(MakeFoldersBlocked, FailsAndLeavesTheFile) {
  drive_.Write("Recycle/Day", "file");
  int error = 0;
  EXPECT_FALSE(MakeFolders(GetParam().path, &error));
  EXPECT_NE(error, 0);
  EXPECT_EQ(drive_.Read("Recycle/Day"), "file");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MakeFoldersBlocked,
    ::testing::Values(BlockedCase{"TheFolderItself", "T:\\Recycle\\Day"},
                      BlockedCase{"AFolderAbove", "T:\\Recycle\\Day\\Queue\\More"}),
    [](const ::testing::TestParamInfo<BlockedCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(FoldersTest, RemovesOnlyAnEmptyFolder) {
  drive_.MakeDir("Recycle/Empty");
  drive_.Write("Recycle/Full/AB.QDF", "job");
  drive_.MakeDir("Recycle/HasFolder/Inner");

  int error = -1;
  EXPECT_TRUE(RemoveEmptyFolder("T:\\Recycle\\Empty", &error));
  EXPECT_EQ(error, -1) << "error set on success";
  EXPECT_FALSE(drive_.Exists("Recycle/Empty"));

  for (const char* full : {"T:\\Recycle\\Full", "T:\\Recycle\\HasFolder"}) {
    error = 0;
    EXPECT_FALSE(RemoveEmptyFolder(full, &error)) << full;
    EXPECT_EQ(error, kNotEmpty) << full;
  }
  EXPECT_EQ(drive_.Read("Recycle/Full/AB.QDF"), "job");
  EXPECT_TRUE(drive_.Exists("Recycle/HasFolder/Inner"));
}

// Neither a file nor a missing name is removed or made.
TEST_F(FoldersTest, RemoveRefusesAFileAndAMissingName) {
  drive_.Write("Recycle/AB.QDF", "job");
  for (const char* path : {"T:\\Recycle\\AB.QDF", "T:\\Recycle\\None"}) {
    int error = 0;
    EXPECT_FALSE(RemoveEmptyFolder(path, &error)) << path;
    EXPECT_NE(error, 0) << path;
  }
  EXPECT_EQ(drive_.Read("Recycle/AB.QDF"), "job");
  EXPECT_FALSE(drive_.Exists("Recycle/None"));
}

}  // namespace
