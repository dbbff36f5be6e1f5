// The move by link (the fallback where RENAME_NOREPLACE is refused): a
// move that stopped half-way is finished, never doubled, and the staging
// folders that killed moves leave are taken apart without losing a file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "copied_tree_posix.h"
#include "platform/file_services.h"
#include "platform/file_services_posix.h"
#include "platform/paths.h"
#include "temp_drive.h"

namespace {

namespace fs = std::filesystem;
using sorvane::platform::FileServices;
using sorvane::platform::RealFileServices;
namespace internal = sorvane::platform::internal;

class MoveFallbackTest : public ::testing::Test {
 protected:
  void SetUp() override { drive_.MakeDir("Queue/Wait"); }
  void TearDown() override { internal::ForceLinkFallbackForTests(false); }
  std::string Native(const std::string& relative) const { return root_ + "/" + relative; }
  void Write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories(fs::path(Native(relative)).parent_path());
    std::ofstream(Native(relative), std::ios::binary) << bytes;
  }
  void Link(const std::string& from, const std::string& to) const {
    ASSERT_EQ(::link(Native(from).c_str(), Native(to).c_str()), 0) << to;
  }
  std::map<std::string, std::string> Tree() const { return support::CopiedTree(root_); }
  // Runs `move` with the link fallback in a child process that ends as a
  // tool does (its staging folders go at its end); its exit status.
  int MoveInChild(const std::function<bool()>& move) const {
    return support::ExitStatusInChild([&] {
      internal::ForceLinkFallbackForTests(true);
      return move() ? 0 : 1;
    });
  }

  FileServices& files = RealFileServices();
  support::TempDrive drive_{'G'};
  const std::string root_ = drive_.Root();
};

class SecondName : public MoveFallbackTest, public ::testing::WithParamInterface<bool> {};

// The job is in the queue and, after a move that stopped after its link,
// under a collision name in Wait too: the move ends with the one name in
// Wait, whatever the way.
TEST_P(SecondName, IsFoundAndTheMoveFinishedThere) {
  internal::ForceLinkFallbackForTests(GetParam());
  Write("Queue/AB.QDF", "job");
  Write("Queue/Wait/ab.qdf", "another job");
  Link("Queue/AB.QDF", "Queue/Wait/~colk3zq.qdf");
  std::string other;
  ASSERT_TRUE(files.OtherNameIn("G:\\Queue\\AB.QDF", "G:\\Queue\\Wait", other));
  EXPECT_EQ(other, "G:\\Queue\\Wait\\~colk3zq.qdf");

  EXPECT_TRUE(files.RenameNoReplace("G:\\Queue\\AB.QDF", other));
  const std::map<std::string, std::string> after = Tree();
  EXPECT_EQ(after.count("Queue/AB.QDF"), 0u);
  EXPECT_EQ(after.at("Queue/Wait/~colk3zq.qdf"), "job");
  EXPECT_EQ(after.at("Queue/Wait/ab.qdf"), "another job");
  std::string none;
  EXPECT_FALSE(files.OtherNameIn("G:\\Queue\\Wait\\~colk3zq.qdf", "G:\\Queue", none));
}

INSTANTIATE_TEST_SUITE_P(Ways, SecondName, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "LinkFallback" : "Renameat2"; });

TEST_F(MoveFallbackTest, OneNameOrAnotherFileIsNoOtherName) {
  Write("Queue/AB.QDF", "job");
  Write("Queue/Wait/ab.qdf", "job");  // same bytes, another file
  Write("Queue/CD.QDF", "linked");
  Link("Queue/CD.QDF", "Queue/CD2.QDF");  // a second name, but not in Wait
  std::string other = "untouched";
  EXPECT_FALSE(files.OtherNameIn("G:\\Queue\\AB.QDF", "G:\\Queue\\Wait", other));
  EXPECT_FALSE(files.OtherNameIn("G:\\Queue\\CD.QDF", "G:\\Queue\\Wait", other));
  EXPECT_FALSE(files.OtherNameIn("G:\\Queue\\NONE.QDF", "G:\\Queue\\Wait", other));
  EXPECT_EQ(other, "untouched");
  int error = 0;
  EXPECT_FALSE(files.RenameNoReplace("G:\\Queue\\AB.QDF", "G:\\Queue\\Wait\\ab.qdf", &error));
  EXPECT_EQ(error, EEXIST);
}

// What killed moves leave in the queue folder's staging folders: a parked
// name whose file lives on elsewhere goes; the only name of a file goes
// back under its own name, never over a file that has it now.
TEST_F(MoveFallbackTest, NextMoveClearsStaleStagingWithoutLosingAFile) {
  Write("Queue/J1.QDF", "moving");
  Write("Queue/.sorvane-moves/k1Xy9Q/ZZ.QDF", "parked, only name");
  Write("Queue/YY.QDF", "new file of that name");
  Write("Queue/.sorvane-moves/k1Xy9Q/YY.QDF", "parked, name taken");
  Write("Queue/Wait/xx.qdf", "moved before the kill");
  fs::create_directories(Native("Queue/.sorvane-moves/q7Rt2M"));
  Link("Queue/Wait/xx.qdf", "Queue/.sorvane-moves/q7Rt2M/XX.QDF");
  fs::create_directories(Native("Queue/.sorvane-moves/empty1"));

  ASSERT_EQ(MoveInChild([&] {
              return internal::MoveByLink(Native("Queue/J1.QDF"), Native("Queue/Wait/j1.qdf"));
            }),
            0);
  EXPECT_EQ(Tree(), (std::map<std::string, std::string>{
                        {"Queue", "/"},
                        {"Queue/Wait", "/"},
                        {"Queue/Wait/j1.qdf", "moving"},
                        {"Queue/Wait/xx.qdf", "moved before the kill"},
                        {"Queue/ZZ.QDF", "parked, only name"},
                        {"Queue/YY.QDF", "new file of that name"},
                        {"Queue/YY.QDF.~1", "parked, name taken"},
                    }));
}

// A staging folder whose lock is held belongs to a move still running in
// another process: left as it is until the lock goes.
TEST_F(MoveFallbackTest, StagingOfALiveMoveIsLeftAlone) {
  Write("Queue/J1.QDF", "one");
  Write("Queue/J2.QDF", "two");
  Write("Queue/.sorvane-moves/live01/ZZ.QDF", "being moved");
  const int fd = ::open(Native("Queue/.sorvane-moves/live01").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  ASSERT_EQ(MoveInChild([&] {
              return internal::MoveByLink(Native("Queue/J1.QDF"), Native("Queue/Wait/j1.qdf"));
            }),
            0);
  EXPECT_EQ(Tree().count("Queue/.sorvane-moves/live01/ZZ.QDF"), 1u);
  EXPECT_EQ(Tree().count("Queue/ZZ.QDF"), 0u);
  ::close(fd);
  ASSERT_EQ(MoveInChild([&] {
              return internal::MoveByLink(Native("Queue/J2.QDF"), Native("Queue/Wait/j2.qdf"));
            }),
            0);
  const std::map<std::string, std::string> after = Tree();
  EXPECT_EQ(after.count("Queue/.sorvane-moves"), 0u);
  EXPECT_EQ(after.at("Queue/ZZ.QDF"), "being moved");
}

// A process keeps its staging folder between moves and removes it at its
// end; many moves leave nothing behind.
TEST_F(MoveFallbackTest, ManyMovesLeaveNoStagingBehind) {
  constexpr int kJobs = 50;
  for (int i = 0; i < kJobs; ++i) Write("Queue/J" + std::to_string(i) + ".QDF", std::to_string(i));
  ASSERT_EQ(MoveInChild([&] {
              for (int i = 0; i < kJobs; ++i) {
                const std::string name = "J" + std::to_string(i) + ".QDF";
                if (!internal::MoveByLink(Native("Queue/" + name), Native("Queue/Wait/" + name)))
                  return false;
              }
              return true;
            }),
            0);
  const std::map<std::string, std::string> after = Tree();
  EXPECT_EQ(after.size(), kJobs + 2u);  // the jobs and the two folders
  EXPECT_EQ(after.count("Queue/.sorvane-moves"), 0u);
  EXPECT_EQ(after.at("Queue/Wait/J7.QDF"), "7");
}

}  // namespace
